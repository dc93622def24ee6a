// The degree panel driven as the user drives it, over a real keyboard view.
#include "PdfPages.h"

#include "degrees/DegreeColours.h"
#include "degrees/DegreePanel.h"
#include "degrees/DegreePanelHost.h"
#include "degrees/DegreeSwatch.h"
#include "degrees/KeyboardClipboard.h"
#include "degrees/NoteCell.h"
#include "degrees/PrintSession.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/Selection.h"
#include "settings/Prefs.h"
#include "support/DarkPalette.h"
#include "support/NamedChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Answers both dialogs by accepting at once, so a print runs without any window waiting for a
// user.
class FakeDialogs : public hv::PrintDialogs {
public:
    bool pageSetup(QPrinter&, QWidget*) override
    {
        // Sampled when the page setup opens. Attach raises stopCount on StopRequested, so the flag
        // proves the order of the two, not just that a stop came at some time.
        stoppedBeforeDialog = stopCount > 0;
        return true;
    }
    bool printDialog(QPrinter& printer, QWidget*) override
    {
        // The print goes to this file, so a test sets outputFile before it presses the print
        // button.
        printer.setOutputFileName(outputFile);
        return true;
    }
    QString outputFile;
    int stopCount = 0;
    bool stoppedBeforeDialog = false;
};

// Plays the main window's part: it answers the panel's questions from plain fields that a test
// sets directly, and holds the selection, keyboard and settings that the panel's signals act on.
class FakeWindow : public DegreePanelHost {
public:
    FakeWindow() : keyboard(prefs), session(dialogs)
    {
        // Thirteen entries let degrees 1 to 12 index the list directly; degree 12 would be out of
        // range in a list of twelve.
        prefs.Pref_TabColor = QList<QColor>(13, QColor(0x80, 0x80, 0x80));
        look.TabColor = prefs.Pref_TabColor;
        keyboard.SetLook(look);
        // Connected before the first Degrees call, so the keyboard hears of the C major selection
        // too.
        QObject::connect(&selection, &hv::SelectionModel::Changed, &keyboard, &KeyBoard::ShowSelection);
        Degrees("1,3,5,6,8,10,12");
    }

    hv::SelectionModel& TheSelection() override { return selection; }
    hv::NoteTitleFn MarkerTitles() const override
    {
        // Reads the selection at the time of the call, not when the function was made, so titles
        // follow later changes. It captures this and must not outlive the window.
        return [this](int value, int mode) {
            const hv::Selection& s = selection.Current();
            return hv::NoteTitle(mode, value, s.key, s.degrees, s.degreeNumbers,
                                 [&s](int i) { return hv::KeyNoteName(s.key + i + 1, false); });
        };
    }
    QImage KeyboardPicture() const override { return keyboard.OffPic(); }
    int ModePage() const override { return page; }
    int HighlightedCell() const override { return highlightedCell; }
    int GetCanvasNeckRelativeType() const override { return relativeType; }
    PrintTexts PrintHeaderTexts() const override
    {
        // Key and scale names are fixed whatever the selection holds, so a header is worth
        // checking only while the selection is C major. The suggestion is the text last received
        // from SuggestionsReady.
        return {"C", "Major", "Major", suggestion, "Harmovia 1.0.0 - https://example.org -"};
    }
    hv::PrintSession& ThePrintSession() override { return session; }

    const hv::Selection& Current() const { return selection.Current(); }
    void Degrees(const QString& text)
    {
        selection.Change([&text](hv::Selection& s) { s.degrees = hv::DegreesFromText(text); });
    }
    void Mode(int mode)
    {
        selection.Change([mode](hv::Selection& s) { s.markerMode = mode; });
    }

    // What the main window does with the panel's wishes.
    void Attach(DegreePanel& p)
    {
        panel = &p;
        panel->SetDegreeColours(look.TabColor);
        // The panel is the context object of these connections, so they end with it. The lambdas
        // write to the window, which therefore has to outlive the panel.
        QObject::connect(panel, &DegreePanel::StopRequested, panel, [this] { ++dialogs.stopCount; });
        QObject::connect(panel, &DegreePanel::KeyboardBlinkDue, panel, [this] { ++repaints; });
        QObject::connect(panel, &DegreePanel::CustomTicksChanged, panel, [this] {
            // The signal is used as a bare notice and the boxes are read again. Box i stands for
            // degree i + 1 and the list comes out ascending: boxes 0, 3 and 7 give 1, 4, 8.
            QList<int> list;
            for (int i = 0; i < 12; ++i) {
                if (panel->CBCustom(i)->isChecked())
                    list.append(i + 1);
            }
            selection.Change([&list](hv::Selection& s) { s.degrees = list; });
        });
        QObject::connect(panel, &DegreePanel::SuggestionsReady, panel,
                         [this](bool visible, const QString& text) {
                             suggestionVisible = visible;
                             suggestion = text;
                         });
        QObject::connect(panel, &DegreePanel::DegreeColourChosen, panel,
                         [this](int degree, const QColor& colour) {
                             // The look changes first because the keyboard and the settings both
                             // take the whole list from it. Any settings entry that differed from
                             // the look is overwritten at this point.
                             look.TabColor[degree] = colour;
                             keyboard.SetLook(look);
                             prefs.Pref_TabColor = look.TabColor;
                         });
    }

    // Declaration order matters: keyboard is built from prefs and session from dialogs, so each of
    // those two must stand before its user.
    Prefs prefs;
    KeyboardLook look;
    KeyBoard keyboard;
    hv::SelectionModel selection;
    FakeDialogs dialogs;
    hv::PrintSession session;
    DegreePanel* panel = nullptr;
    int page = 0;
    // -1 means no note is playing. The value may exceed 11, as CellsPaintTextAndFrames checks with
    // 14.
    int highlightedCell = -1;
    int relativeType = 0;
    int repaints = 0;
    bool suggestionVisible = false;
    QString suggestion;
};

// Gives each test a new window and panel, starting on page 0 with the C major degrees. The window
// is declared first, so it is built before the panel and destroyed after it.
class Panel : public ::testing::Test {
protected:
    Panel() : panel(window)
    {
        // The handlers are attached before the panel is shown. Showing it matters as well:
        // isVisible is false for a child of a hidden parent, whatever the child's own state.
        window.Attach(panel);
        panel.show();
    }

    // Joins the twelve cell texts with bars. A cell without a title leaves nothing between two
    // bars, so position tells the cell: in "T||2" the 2 belongs to cell 2.
    QString Cells() const
    {
        QStringList l;
        for (int i = 0; i < 12; ++i)
            l.append(hv::test::Child<QLabel>(&panel, "cellText", i)->text());
        return l.join(u'|');
    }
    QString Row() const
    {
        QStringList l;
        for (int i = 0; i < 12; ++i)
            l.append(hv::test::Child<QLabel>(&panel, "rowText", i)->text());
        return l.join(u'|');
    }
    void ClickCell(int i) { QTest::mouseClick(panel.RectNote(i), Qt::LeftButton, {}, QPoint(10, 10)); }
    // Grabbing makes the cell paint, and painting is when the panel takes up the host's
    // highlighted cell. Some tests call this for that effect alone.
    QImage CellPicture(int i) { return panel.RectNote(i)->grab().toImage(); }
    QColor Highlight() const { return panel.RectNote(0)->palette().color(QPalette::Highlight); }

    FakeWindow window;
    DegreePanel panel;
};

} // namespace

TEST_F(Panel, ControlsStandInTheirColumns)
{
    EXPECT_EQ(panel.size(), QSize(500, 103));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Cells are 35 wide but stand 34 apart, so neighbours share one pixel column: cell 0
        // covers x 0 to 34 and cell 1 starts at 34. Cells and swatches share row 73 in the same
        // way.
        EXPECT_EQ(panel.RectNote(i)->geometry(), QRect(34 * i, 44, 35, 30));
        EXPECT_EQ(hv::test::Child<QLabel>(&panel, "rowText", i)->geometry(), QRect(34 * i, 20, 35, 20));
        EXPECT_EQ(panel.RectDegre(i + 1)->geometry(), QRect(34 * i, 73, 35, 30));
        EXPECT_EQ(panel.RectDegre(i + 1)->NumberLabel()->mapTo(&panel, QPoint(0, 0)),
                  QPoint(34 * i + (i == 0 ? 5 : 4), 77));
        EXPECT_EQ(panel.RectDegre(i + 1)->NumberLabel()->text(), QString::number(i + 1));
        // On page 0 the boxes are parked above the panel's top edge: from y -26, a height of 20
        // ends at -7.
        EXPECT_EQ(panel.CBCustom(i)->geometry(), QRect(34 * i + 8, -26, 18, 20));
        EXPECT_FALSE(hv::test::Child<QLabel>(&panel, "cellText", i)->isVisible());
        EXPECT_EQ(panel.RectNote(i)->toolTip(), "Click to show the note on the keyboard !");
        EXPECT_EQ(panel.RectDegre(i + 1)->toolTip(), "Click to choose a color !");
        EXPECT_EQ(panel.CBCustom(i)->toolTip(), "Choose note to show");
    }
    EXPECT_EQ(panel.RectDegre(12)->geometry().right(), 408); // spans x 374 to 409 (exclusive)
    EXPECT_EQ(panel.PrintButton()->geometry(), QRect(441, 69, 34, 34));
    EXPECT_TRUE(panel.PrintButton()->text().isEmpty());
    EXPECT_EQ(panel.PrintButton()->toolTip(), "Print...");
    EXPECT_EQ(hv::test::Child<QLabel>(&panel, "relativeCaption")->text(), "Relative chord / scale");
    EXPECT_EQ(hv::test::Child<QLabel>(&panel, "relativeName")->text(), "void");
    EXPECT_FALSE(panel.TimerNote().isActive());
    EXPECT_EQ(panel.Marks().blinkCell, -1);
    EXPECT_EQ(panel.Marks().framedCell, -1);
    // Cells count from 0 and swatches from 1, so 12 and 0 are the first indexes outside each
    // range, and both give null.
    EXPECT_EQ(panel.RectNote(12), nullptr);
    EXPECT_EQ(panel.RectDegre(0), nullptr);
}

TEST_F(Panel, RedrawReadsTheKeyboardAndKeepsItsMode)
{
    window.Mode(2);
    panel.Redraw();
    EXPECT_EQ(Cells(), "T||2||3|4||5||6||7");
    EXPECT_EQ(Row(), "C||D||E|F||G||A||B");
    // The row shows note names while the cells show degrees, so Redraw needs titles of two kinds.
    // It must get the second without leaving the selection's mode changed.
    EXPECT_EQ(window.Current().markerMode, 2);

    window.selection.Change([](hv::Selection& s) { s.key = 9; });
    window.Degrees("1,4,8");
    window.Mode(1);
    window.page = 1;
    panel.Redraw();
    // Cell 0 is the key's own note, not C. In A, degrees 1, 4 and 8 fall in cells 0, 3 and 7 as A,
    // C and E.
    EXPECT_EQ(Cells(), "A|||C||||E||||");
    EXPECT_EQ(Row(), "|||||||||||");

    window.relativeType = 1;
    panel.SetRelativeText();
    EXPECT_EQ(hv::test::Child<QLabel>(&panel, "relativeName")->text(), "C");
    EXPECT_TRUE(hv::test::Child<QLabel>(&panel, "relativeCaption")->isVisible());
    window.page = 2;
    panel.SetRelativeText();
    EXPECT_FALSE(hv::test::Child<QLabel>(&panel, "relativeCaption")->isVisible());
    EXPECT_FALSE(hv::test::Child<QLabel>(&panel, "relativeName")->isVisible());
    EXPECT_EQ(window.Current().markerMode, 1);
}

TEST_F(Panel, CellsPaintTextAndFrames)
{
    panel.Redraw();
    // Plain cell: white inside, text in black from x = (33 - w) / 2.
    const QImage plain = CellPicture(0);
    EXPECT_EQ(plain.pixelColor(2, 2), QColor(Qt::white));
    // (33 - 13) / 2 = 10.
    EXPECT_EQ(NoteCell::TextX(13), 10);
    // Glyph shapes depend on the system font, so one black pixel anywhere in the middle of the
    // cell is enough.
    bool inked = false;
    for (int x = 3; x < 32; ++x)
        for (int y = 5; y < 22; ++y)
            inked = inked || plain.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(inked);

    // The played note's cell carries the 3-pixel frame; its index above 11 is taken mod 12.
    window.highlightedCell = 14;
    const QImage played = CellPicture(2);
    // The frame covers x 1 to 3: pixels 1 and 3 have the highlight colour and pixel 4 is
    // background again.
    EXPECT_EQ(played.pixelColor(1, 1), Highlight());
    EXPECT_EQ(played.pixelColor(3, 15), Highlight());
    EXPECT_EQ(played.pixelColor(4, 15), QColor(Qt::white));
    EXPECT_EQ(panel.Marks().framedCell, 2);
    EXPECT_EQ(CellPicture(0).pixelColor(1, 1), QColor(Qt::white));

    if (const QByteArray out = qgetenv("HV_TEST_OUTPUT"); !out.isEmpty())
        panel.grab().save(QString::fromLocal8Bit(out) + "/degree-panel.png");

    // The last tick after the arpeggio repaints the played cell plain.
    window.highlightedCell = -1;
    EXPECT_EQ(CellPicture(2).pixelColor(1, 1), QColor(Qt::white));
    window.highlightedCell = 14;
    // The picture is dropped; the grab is there to frame cell 2 again, so that the reset has a
    // frame to clear.
    CellPicture(2);
    panel.ResetRectWhite();
    EXPECT_EQ(panel.Marks().framedCell, -1);
    // Asks for the state instead of grabbing: highlightedCell is still 14, so another paint would
    // put the frame back.
    EXPECT_FALSE(panel.RectNote(2)->Framed());
}

TEST_F(Panel, CellsTakeADarkPalettesListColours)
{
    panel.setPalette(hv::test::DarkDesktopPalette());
    panel.Redraw();
    const QImage cell = CellPicture(0);
    // The background must follow the palette's Base colour, since a fixed white would leave light
    // text unreadable.
    EXPECT_EQ(cell.pixelColor(2, 2), panel.palette().color(QPalette::Base));
    bool lightText = false;
    for (int x = 3; x < 32; ++x)
        for (int y = 5; y < 22; ++y)
            lightText = lightText || cell.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(lightText);
}

TEST_F(Panel, ClickingCellsBlinksTheNote)
{
    panel.Redraw();

    ClickCell(1); // no title in C major
    // -1000 is the value of blinkingNote when no note blinks.
    EXPECT_EQ(window.Current().blinkingNote, -1000);
    EXPECT_FALSE(panel.TimerNote().isActive());

    ClickCell(4);
    EXPECT_EQ(window.Current().blinkingNote, 4);
    EXPECT_TRUE(panel.RectNote(4)->Framed());
    EXPECT_TRUE(panel.TimerNote().isActive());
    EXPECT_EQ(panel.TimerNote().interval(), 1000);
    // KeySelected is one above the blinking note here, 5 for note 4, and -1 when nothing blinks.
    EXPECT_EQ(window.selection.Plan().KeySelected, 5); // the keyboard outlines E

    ClickCell(2);
    EXPECT_EQ(window.Current().blinkingNote, 2);
    // The count covers both clicks, so starting a blink sends no KeyboardBlinkDue and moving it
    // sends one.
    EXPECT_EQ(window.repaints, 1); // the moved blink starts its new phase at once
    EXPECT_FALSE(panel.RectNote(4)->Framed());
    EXPECT_TRUE(panel.RectNote(2)->Framed());
    EXPECT_EQ(panel.Marks().blinkCell, 2);

    // A second click on the blinking cell ends the blink, where a click on another titled cell
    // moves it.
    ClickCell(2);
    EXPECT_EQ(window.Current().blinkingNote, -1000);
    EXPECT_FALSE(panel.RectNote(2)->Framed());
    EXPECT_FALSE(panel.TimerNote().isActive());
    EXPECT_EQ(window.selection.Plan().KeySelected, -1);

    window.selection.Change([](hv::Selection& s) {
        s.layout = 1;
        s.malletPianoOrder = false;
    });
    ClickCell(4);
    // Cell index and note differ in this layout: cell 4 blinks note 11. A click must translate the
    // cell before storing it in the selection.
    EXPECT_EQ(window.Current().blinkingNote, 11);

    // The reset paints plain both the moved-to cell and the framed one, and forgets the latter.
    panel.Marks().blinkCell = 3;
    panel.RectNoteBlack(3);
    panel.ResetRectWhite();
    EXPECT_EQ(panel.Marks().framedCell, -1);
    EXPECT_EQ(panel.Marks().blinkCell, 3);
    EXPECT_FALSE(panel.RectNote(3)->Framed());
}

TEST_F(Panel, CustomTicksSuggestAndStopTheBlink)
{
    window.page = 2;
    window.Mode(3);
    window.Degrees(QString());
    panel.Redraw();
    // Set directly, because with no degrees chosen the cells have no titles, and a click on an
    // untitled cell starts no blink.
    window.selection.Change([](hv::Selection& s) { s.blinkingNote = 4; });
    panel.RectNoteBlack(4);

    for (int box : {0, 3, 7})
        QTest::mouseClick(panel.CBCustom(box), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(window.Current().degrees, QList<int>({1, 4, 8}));
    EXPECT_EQ(window.Current().blinkingNote, -1000);
    EXPECT_FALSE(panel.RectNote(4)->Framed());
    // Mode 3 numbers the chosen notes in order, so the note of degree 4 shows 2, and that of
    // degree 8 shows 3.
    EXPECT_EQ(Cells(), "1|||2||||3||||");
    EXPECT_EQ(Row(), "C|C♯|D|D♯|E|F|F♯|G|G♯|A|A♯|B");
    EXPECT_TRUE(window.suggestionVisible);
    EXPECT_TRUE(window.suggestion.startsWith("Chords : #9 , Minor , m7 , m7M , m6 , m9 , m11\n\nScales : "));
    // One entry for each of the seven chord names in the text above.
    EXPECT_EQ(panel.CBChords().size(), 7);

    // Unticking and ticking again gives the same text: nothing accumulates.
    const QString first = window.suggestion;
    QTest::mouseClick(panel.CBCustom(7), Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(panel.CBCustom(7), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(window.suggestion, first);

    // Leaves box 0 alone ticked. A single note suggests nothing, and the text must be emptied as
    // well as hidden, because PrintHeaderTexts hands it on.
    QTest::mouseClick(panel.CBCustom(3), Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(panel.CBCustom(7), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(window.suggestionVisible);
    EXPECT_TRUE(window.suggestion.isEmpty());
}

// The contrast ratio of two colours by their relative luminance (1 the same, 21 black on white).
static double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB curve, because the weights below apply to linear light.
        const auto linear
            = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Ordering by max and min makes the result the same whichever colour comes first. The 0.05
    // keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DegreeSwatchLook, NumberReadsOnDarkAndLightDegreeColours)
{
    // The factory's blue, dark grey and brown as well as its yellow and light grey.
    for (const QColor fill : {QColor(0x00, 0x00, 0xFF), QColor(0x66, 0x66, 0x66), QColor(0x80, 0x40, 0x00),
                              QColor(0xFF, 0xFF, 0x00), QColor(0xCC, 0xCC, 0xCC)}) {
        DegreeSwatch swatch(6, nullptr);
        swatch.resize(35, 30);
        swatch.SetFillColor(fill);
        const QImage image = swatch.grab().toImage();
        // 1 is the ratio of the fill to itself, so a swatch without a readable number stays near
        // it.
        double best = 1;
        // The two outermost pixels on each side are skipped, so that an edge line cannot pass for
        // the number.
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), fill));
        }
        // The best pixel counts because smoothed glyph edges blend into the fill. On pure blue,
        // luminance 0.0722, black reaches 0.1222 / 0.05 = 2.4 and fails, while white reaches 1.05
        // / 0.1222 = 8.6.
        EXPECT_GE(best, 4.5) << fill.name().toStdString();
    }
}

TEST_F(Panel, SwatchColourReachesKeyboardAndSettings)
{
    hv::ShowDegreeColours(panel);
    EXPECT_EQ(panel.RectDegre(5)->FillColor(), QColor(0x80, 0x80, 0x80));

    QString prompt;
    QColor start;
    std::optional<QColor> answer = QColor(0x12, 0x34, 0x56);
    // Replaces the colour dialog, which would wait for a user. The answer is captured by
    // reference, so the test can change the reply between clicks; an empty one means cancel.
    panel.SetColorPicker([&](const QColor& s, const QString& p, QWidget*) {
        start = s;
        prompt = p;
        return answer;
    });
    window.look.TabColor[5] = QColor(0x00, 0x00, 0xFF);
    // The picker must open on the colour the swatch shows now, so degree 5 is made unlike the
    // other greys first.
    panel.SetDegreeColours(window.look.TabColor);
    QTest::mouseClick(panel.RectDegre(5), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(prompt, "Select a color ");
    EXPECT_EQ(start, QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(panel.RectDegre(5)->FillColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(window.look.TabColor[5], QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(window.prefs.Pref_TabColor[5], QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(panel.RectDegre(6)->FillColor(), QColor(0x80, 0x80, 0x80));

    // A press on the number inside the swatch counts as a press on the swatch.
    answer.reset();
    // Makes the settings differ from the look. Had cancel still sent DegreeColourChosen, the
    // handler would copy the look's grey over this value.
    window.prefs.Pref_TabColor[1] = QColor(1, 2, 3);
    QTest::mouseClick(panel.RectDegre(1), Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(start, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(panel.RectDegre(1)->FillColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(window.look.TabColor[1], QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(window.prefs.Pref_TabColor[1], QColor(1, 2, 3)); // cancel copies nothing
}

TEST_F(Panel, PrintButtonStopsPlayingAndPrintsOnePage)
{
    QTemporaryDir dir;
    window.keyboard.resize(810, 200);
    window.keyboard.SetDrawingOn(true);
    // The grab makes the keyboard draw itself, which fills the picture that KeyboardPicture
    // returns; its own result is not needed.
    window.keyboard.grab();
    window.Mode(3);

    const hv::PrintPageContent content = panel.PrintContent();
    EXPECT_EQ(hv::PrintHeaderLine(content).value(), "C Major Scales : C D E F G A B");
    // Measured in device-independent pixels, so the check also holds on a screen with a scale
    // factor above 1.
    EXPECT_EQ(content.picture.deviceIndependentSize().toSize(), QSize(810, 200));
    EXPECT_EQ(window.Current().markerMode, 3);

    window.dialogs.outputFile = dir.filePath("panel.pdf");
    QTest::mouseClick(panel.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(window.dialogs.stoppedBeforeDialog);
    // PdfPageCount gives -1 for a file it cannot open, so 1 also shows that the file was written.
    EXPECT_EQ(hvtest::PdfPageCount(window.dialogs.outputFile), 1);
}

TEST_F(Panel, KeyboardPictureGoesToTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A marker text: if it is still there after the refused copy, the clipboard was not touched.
    clipboard->setText("before");
    EXPECT_FALSE(hv::CopyKeyboardPicture(window.KeyboardPicture())); // never drawn
    EXPECT_EQ(clipboard->text(), "before");

    window.keyboard.resize(810, 200);
    window.keyboard.SetDrawingOn(true);
    window.keyboard.grab();
    // A refused copy would leave no image to measure, so the test stops here on failure.
    ASSERT_TRUE(hv::CopyKeyboardPicture(window.KeyboardPicture()));
    EXPECT_EQ(clipboard->image().size(), window.keyboard.OffPic().size());
}
