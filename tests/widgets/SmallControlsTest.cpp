// Colour well, disclosure arrow, change-filtering popup, status and link labels, picture
// utilities, the highlight timer's repaint rule and the placeholder window.
#include "platform/HeldKeys.h"
#include "support/HeldKey.h"
#include "widgets/ColorCanvas.h"
#include "widgets/DegreeHighlightTimer.h"
#include "widgets/LabelCanvas.h"
#include "widgets/PicUtility.h"
#include "widgets/PopArrow.h"
#include "widgets/PopupMenuChk.h"
#include "widgets/ProjectPictures.h"
#include "widgets/stStaticURL.h"
#include "widgets/wVoid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands in for the colour dialog, recording the text and colour it was opened with. Cancelling
// returns false and leaves the colour as it came in.
class ScriptedWell : public ColorCanvas {
public:
    std::optional<QColor> answer; // empty: the user cancels
    QString prompt;
    QColor seeded;

protected:
    bool SelectColor(QColor& colour, const QString& text) override
    {
        prompt = text;
        seeded = colour;
        if (!answer)
            return false;
        colour = *answer;
        return true;
    }
};

class RecordingLink : public stStaticURL {
public:
    QList<QUrl> opened;
    // Calls the protected handler directly, with no press before it. The button is named as the
    // cause but not as held, as in a real release event.
    void release(QPointF at)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        mouseReleaseEvent(&e);
    }

protected:
    // Addresses are just collected, so no browser or mail program starts during a test.
    void OpenAddress(const QUrl& url) override { opened.append(url); }
};

// The well, the triangle and the link, each with the count of its presses.
struct Pressables {
    ScriptedWell well;
    PopArrow arrow;
    RecordingLink link;
    // The spies must stay below the widgets: members are built in the order they are declared, and
    // each spy connects to a widget that has to exist already.
    QSignalSpy wellPresses{&well, &ColorCanvas::MouseDown};
    QSignalSpy arrowPresses{&arrow, &PopArrow::MouseDown};

    // Without a URL the link opens its text, so the text has to be an address that it accepts.
    Pressables() { link.setText(QStringLiteral("https://example.org/text")); }
    // The counters capture this, so the list must not outlive the object. The link has no press
    // signal here; its opened addresses are counted instead.
    QList<std::pair<QWidget*, std::function<qsizetype()>>> Each()
    {
        return {
            {&well, [this] { return wellPresses.count(); }},
            {&arrow, [this] { return arrowPresses.count(); }},
            {&link, [this] { return link.opened.size(); }},
        };
    }
};

} // namespace

// The dialog starts from the current colour, and MouseDown is raised with the press position
// whether or not the user confirms. A holder that needs to know about a change has to compare
// MyColor itself.
TEST(ColorWell, ConfirmedColourIsKeptCancelKeepsTheOldAndTheHolderHearsBoth)
{
    ScriptedWell well;
    well.resize(20, 20);
    well.MyColor = 0x123456;
    QSignalSpy down(&well, &ColorCanvas::MouseDown);

    EXPECT_FALSE(well.PressAt(3, 4));
    EXPECT_EQ(well.MyColor, 0x123456u);
    EXPECT_EQ(well.seeded, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(well.prompt, QStringLiteral("Select a color"));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 3);
    EXPECT_EQ(down.at(0).at(1).toInt(), 4);

    well.answer = QColor(0xAB, 0xCD, 0xEF);
    well.PressAt(1, 1);
    EXPECT_EQ(well.MyColor, 0xABCDEFu);
    EXPECT_EQ(down.count(), 2);
}

TEST(ColorWell, PaintsItsColourWithABlackEdgeInsideItsBounds)
{
    ColorCanvas well;
    well.resize(10, 10);
    well.MyColor = 0x00FF00;
    QImage image(10, 10, QImage::Format_ARGB32);
    // The fill is neither black nor green, so a pixel the well fails to paint matches neither
    // check.
    image.fill(QColor(1, 2, 3));
    // Empty render flags leave out the window background and the children, so just the well's own
    // painting reaches the image.
    well.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (const QPoint edge : {QPoint(0, 5), QPoint(9, 5), QPoint(5, 0), QPoint(5, 9), QPoint(9, 9)})
        EXPECT_EQ(image.pixel(edge) & 0xFFFFFF, 0x000000u) << edge.x() << "," << edge.y();
    for (const QPoint inside : {QPoint(1, 1), QPoint(5, 5), QPoint(8, 8)})
        EXPECT_EQ(image.pixel(inside) & 0xFFFFFF, 0x00FF00u) << inside.x() << "," << inside.y();
}

// Opening resets Facing to 0 whatever was set before. Each press then flips it before raising
// MouseDown, so a holder can read the new direction in its handler.
TEST(DisclosureArrow, FlipsBeforeTheHolderHearsAndOpensPointingRight)
{
    PopArrow arrow;
    arrow.resize(10, 10);
    arrow.Facing = 1;
    arrow.EnsureOpen();
    EXPECT_EQ(arrow.Facing, 0);
    QList<int> seen;
    QObject::connect(&arrow, &PopArrow::MouseDown, [&] { seen.append(arrow.Facing); });
    arrow.PressAt(4, 4);
    arrow.PressAt(4, 4);
    EXPECT_EQ(seen, QList<int>({1, 0}));
    // Any value other than 0 flips to 0, so an odd 5 falls back into the normal pair after one
    // press.
    arrow.Facing = 5;
    arrow.PressAt(4, 4);
    EXPECT_EQ(arrow.Facing, 0);
}

// The popup keeps the last reported row in LastIndex and raises Change when the new row differs
// from it. Opening takes over the current row, so the first comparison is not made against a stale
// value.
TEST(ChangeFilter, OnlyRealChangesReachTheHolder)
{
    PopupMenuChk popup;
    popup.addItems({"a", "b", "c", "d"});
    popup.LastIndex = 0;
    popup.SetListIndex(2);
    popup.EnsureOpen();
    EXPECT_EQ(popup.LastIndex, 2); // the opening selection, not the design value
    QSignalSpy change(&popup, &PopupMenuChk::Change);

    popup.SetListIndex(2);
    EXPECT_EQ(change.count(), 0);
    popup.SetListIndex(3);
    popup.SetListIndex(2);
    EXPECT_EQ(change.count(), 2);
    // Clearing the selection with -1 counts as a change like any other.
    popup.SetListIndex(-1);
    EXPECT_EQ(change.count(), 3);
    EXPECT_EQ(popup.LastIndex, -1);

    // A holder that moves the selection itself leaves LastIndex where it put it.
    QObject::connect(&popup, &PopupMenuChk::Change, &popup, [&] { popup.SetListIndex(0); });
    popup.SetListIndex(3);
    EXPECT_EQ(popup.LastIndex, 0);
    EXPECT_EQ(popup.ListIndex(), 0);
}

// The rows agree with half the height plus a third of the text height, rounded: 20 / 2 + 14 / 3 =
// 14.67 gives 15. The last row has a text taller than the label and follows the same rule: 6.5 +
// 5.33 gives 12.
TEST(StatusLabel, BaselineCentresTheLine)
{
    const std::tuple<int, int, int> cases[] = {{14, 20, 15}, {13, 20, 14}, {12, 12, 10}, {16, 13, 12}};
    for (const auto& [textHeight, height, baseline] : cases)
        EXPECT_EQ(LabelCanvas::Baseline(textHeight, height), baseline) << textHeight << " " << height;
}

TEST(StatusLabel, FramesInWhiteOverTheBackdrop)
{
    LabelCanvas label;
    label.resize(40, 20);
    Picture backdrop(40, 20);
    {
        QImage& bits = backdrop.Bits();
        bits.fill(QColor(200, 10, 10));
        backdrop.Touch();
    }
    label.SetBackdrop(backdrop);
    // An empty text keeps the middle pixel free, so it must show the backdrop, 200, 10, 10 or
    // 0xC80A0A.
    label.SetText(QString());
    QImage image(40, 20, QImage::Format_ARGB32);
    // Black under the label proves that the white corners were painted.
    image.fill(Qt::black);
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(39, 19) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(20, 10) & 0xFFFFFF, 0xC80A0Au);
}

TEST(LinkLabel, OnlyWebAndMailAddressesAreOpenable)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/harmovia", true},
        {"http://example.org", true},
        {"mailto:team@example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"ftp://example.org", false},
        {"", false},
        {"http://", false},
        {"smb://host/share", false},
    };
    for (const auto& [address, ok] : cases)
        EXPECT_EQ(stStaticURL::IsOpenableAddress(QString::fromLatin1(address)), ok) << address;
}

// As with the buttons, a release on the edge does not count. The text serves as the address while
// URL is empty; once set, URL takes its place.
TEST(LinkLabel, ReleaseStrictlyInsideOpensTheAddressOrTheText)
{
    RecordingLink link;
    link.setText(QStringLiteral("https://example.org/text"));
    link.resize(120, 16);
    link.EnsureOpen();
    EXPECT_EQ(link.TextColor(), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());

    link.release(QPointF(0, 5));
    link.release(QPointF(10, 0));
    link.release(QPointF(130, 5));
    EXPECT_TRUE(link.opened.isEmpty());
    link.release(QPointF(10, 5));
    ASSERT_EQ(link.opened.size(), 1);
    EXPECT_EQ(link.opened[0], QUrl(QStringLiteral("https://example.org/text")));
    link.URL = QStringLiteral("mailto:team@example.org");
    link.release(QPointF(10, 5));
    EXPECT_EQ(link.opened.back(), QUrl(QStringLiteral("mailto:team@example.org")));
    // An opened link keeps its blue; there is no separate colour for visited ones.
    EXPECT_EQ(link.TextColor(), QColor(0, 0, 255));
    link.URL = QStringLiteral("file:///etc/passwd");
    link.release(QPointF(10, 5));
    // The release was inside, but the address is refused, so the count stays at 2.
    EXPECT_EQ(link.opened.size(), 2);
}

// The well, the triangle and the link, which a mouse presses, are Tab stops that Space and Return
// (and the keypad's Enter) press once as a click does; a held key's repeats and other keys do not.
TEST(KeyboardPress, SpaceAndReturnPressTheDrawnControlsAndTheLinkOnce)
{
    Pressables pressables;
    const auto controls = pressables.Each();
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        int presses;
    };
    // Qt sends the keypad's Enter with KeypadModifier, so that modifier must be let through while
    // Shift and Control block the press.
    const Key keys[] = {
        {Qt::Key_Space, Qt::NoModifier, false, 1},     {Qt::Key_Return, Qt::NoModifier, false, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, false, 1}, {Qt::Key_Space, Qt::NoModifier, true, 0},
        {Qt::Key_Space, Qt::ShiftModifier, false, 0},  {Qt::Key_Return, Qt::ControlModifier, false, 0},
        {Qt::Key_A, Qt::NoModifier, false, 0},
    };
    for (const auto& [control, presses] : controls) {
        const std::string name = control->metaObject()->className();
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << name;
        for (const Key& k : keys) {
            // The counters run on through all rows, so each row looks at the difference. The
            // well's dialog is cancelled each time, but it still raises MouseDown and so still
            // counts.
            const qsizetype before = presses();
            QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, QString(), k.repeat);
            QApplication::sendEvent(control, &event);
            EXPECT_EQ(presses() - before, k.presses) << name << " key " << k.key << " repeat " << k.repeat;
        }
    }
}

// A held key presses them once, however its repeats come (marked as repeats or not), and the
// next press of the same key presses again.
TEST(KeyboardPress, AHeldKeyPressesTheDrawnControlsAndTheLinkOnce)
{
    // Has to live as long as the test, since the rule is in force while this object exists.
    const hv::HeldKeys heldKeys(qApp); // the application's rule, as the application installs it
    Pressables pressables;
    quint64 at = 1000;
    for (const auto& [control, presses] : pressables.Each()) {
        // Space comes twice in a row to show that a finished hold doesn't block the next press of
        // the same key.
        for (const int key : {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            const qsizetype before = presses();
            // Each hold starts 300 after the time returned by the one before, so the time keeps
            // rising across keys and controls and a new press is not mistaken for a repeat.
            at = hv::test::HoldKey(control, key, at) + 300;
            EXPECT_EQ(presses() - before, 1) << control->metaObject()->className() << " key " << key;
        }
    }
}

// Without the ratio the requested size is taken as it is. With it, the longer side of the source
// gets its requested length and the other follows: 60 x 120 into 10 x 30 gives 15 x 30. The result
// can exceed the request, as 200 x 100 into 50 x 10 gives 50 x 25. The square source goes by the
// height.
TEST(PicUtility, ResizeTargetsWithAndWithoutRatio)
{
    struct Case {
        QSize source;
        int w, h;
        bool keep;
        QSize expected;
    };
    const Case cases[] = {
        {{200, 100}, 50, 10, false, {50, 10}}, {{200, 100}, 50, 10, true, {50, 25}},
        {{100, 100}, 10, 40, true, {40, 40}},  {{60, 120}, 10, 30, true, {15, 30}},
        {{4, 8}, 10, 10, true, {5, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicUtility::ResizeTarget(c.source, c.w, c.h, c.keep), c.expected);

    Picture source(200, 100);
    const Picture scaled = PicUtility::ResizeImage(source, 50, 10, true);
    EXPECT_EQ(scaled.Width(), 50);
    EXPECT_EQ(scaled.Height(), 25);
    // Scaling returns a new picture and leaves the source at its size.
    EXPECT_EQ(source.Width(), 200);
}

// A picture that already has an alpha channel comes back as it is. Another one is converted to a
// new picture of the same size, with its transparent colour turned into alpha 0.
TEST(PicUtility, ModernizeKeepsAlphaPicturesAndConvertsOthers)
{
    const Picture withAlpha(8, 8, 1.0, true);
    EXPECT_TRUE(PicUtility::ModernizePicture(withAlpha).SameAs(withAlpha));
    Picture opaque(8, 6);
    opaque.SetTransparent(1);
    const Picture converted = PicUtility::BuildButtonPic_16(opaque);
    EXPECT_FALSE(converted.SameAs(opaque));
    EXPECT_TRUE(converted.HasAlphaChannel());
    EXPECT_EQ(converted.Width(), 8);
    EXPECT_EQ(converted.Height(), 6);
    EXPECT_EQ(qAlpha(converted.Pixel(3, 3)), 0); // the white that was transparent stays so
}

// Cells count 0..11, so 14 is cell 2. Asking for the cells also stores the new one as the last, so
// a second call with the same cell gives an empty list. The steps depend on one another and have
// to run in order on one timer.
TEST(HighlightTimer, RepaintsTheNewAndTheOldCellOnce)
{
    DegreeHighlightTimer timer;
    struct Step {
        int rect;
        QList<int> repaint;
        int previous;
    };
    // From the placed values (-1, 0) through a short arpeggio and its end.
    const Step steps[] = {
        {-1, {0}, -1}, {14, {2}, 2}, {2, {}, 2}, {3, {3, 2}, 3}, {7, {7, 3}, 7}, {-1, {7}, -1}, {-1, {}, -1},
    };
    for (const Step& s : steps) {
        timer.CellToHighlight = s.rect;
        EXPECT_EQ(timer.CellsToRepaint(), s.repaint) << "rect " << s.rect;
        EXPECT_EQ(timer.LastHighlightedCell, s.previous);
    }
    EXPECT_TRUE(DegreeHighlightTimer::IsHighlighted(2, 14));
    EXPECT_FALSE(DegreeHighlightTimer::IsHighlighted(2, 3));
    // -1 must not wrap round to cell 11.
    EXPECT_FALSE(DegreeHighlightTimer::IsHighlighted(11, -1));
}

// Mode 0 stops the timer, 1 runs it for a single tick and 2 repeats. The single-shot flag has to
// be set again on each change, or mode 1 would inherit repetition from mode 2.
TEST(HighlightTimer, ModesStartAndStopTheTicks)
{
    DegreeHighlightTimer timer;
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_FALSE(timer.isActive());
    timer.SetMode(2);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(timer.isSingleShot());
    timer.SetMode(1);
    EXPECT_TRUE(timer.isSingleShot());
    timer.SetMode(0);
    EXPECT_FALSE(timer.isActive());
}

TEST(PlaceholderWindow, FixedBlankWindowWithTheMainTitle)
{
    wVoid window;
    EXPECT_EQ(window.size(), QSize(600, 400));
    // Equal minimum and maximum sizes are what keep the user from resizing it.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Harmovia"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST(StatusLabel, FitsTheLongestMidiText)
{
    LabelCanvas status;
    status.resize(130, 20);
    status.SetBackdrop(ProjectPictures::WhiteBK());
    status.SetText(QStringLiteral("MidiClient Not Initialised"));
    const QImage image = status.grab().toImage();
    // Ink reaching the right edge means the text was cut off.
    int rightmostInk = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                rightmostInk = std::max(rightmostInk, x * 130 / image.width());
    // The lower bound shows that text was drawn at all; with no ink the -1 would pass the upper
    // bound alone. The label's white frame does not count as ink.
    EXPECT_GT(rightmostInk, 60);
    EXPECT_LT(rightmostInk, 127);
}
