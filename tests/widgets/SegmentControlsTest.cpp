// Segment geometry and hit tests, and the click rules of the gradient button and the tab bar.
#include "widgets/GradientButton.h"
#include "widgets/GradientTabBar.h"
#include "widgets/SegmentGeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

// The spare width becomes equal padding on both sides of each text: (width - sum of texts) / (2 *
// count), truncated, is TextOffset. Texts of 30, 40 and 50 in 200 leave 80, and 80 / 6 gives 13,
// so the first two segments are 56 and 66 wide and the last takes the remaining 78. The widths
// therefore add up to the width of the control despite the truncation.
TEST(Segments, WidthsStartsAndOffsetFillTheControl)
{
    struct Case {
        QList<int> text;
        int width;
        QList<int> widths;
        QList<int> starts;
        int offset;
    };
    // The offset may be negative: 100 + 120 in 200 leaves -20, and -20 / 4 gives -5, so the
    // segments come out narrower than their texts. An empty list must give empty results and
    // offset 0, not a division by zero.
    const Case cases[] = {
        {{30, 40, 50}, 200, {56, 66, 78}, {0, 56, 122}, 13}, // the rest goes to the last
        {{44, 46, 40}, 310, {104, 106, 100}, {0, 104, 210}, 30}, // divides exactly
        {{62}, 120, {120}, {0}, 29},
        {{100, 120}, 200, {90, 110}, {0, 90}, -5}, // texts wider than the bar
        {{}, 200, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const hv::SegmentGeometry geo = hv::MeasureSegments(c.text, c.width);
        EXPECT_EQ(geo.TabWidth, c.widths);
        EXPECT_EQ(geo.TabStartPoint, c.starts);
        EXPECT_EQ(geo.TextOffset, c.offset);
    }
}

// The expected segment equals the number of starts strictly below x. At 104 that is just the start
// 0, hence segment 1; at 105 the start 104 counts too, hence segment 2.
TEST(Segments, BoundaryPixelBelongsToTheSegmentOnItsLeft)
{
    const QList<int> starts = {0, 104, 210};
    // SegmentAt gets no width, so 500 still lands in the last segment. A caller has to reject
    // points beyond the control itself.
    const std::pair<int, int> cases[] = {{1, 1}, {104, 1}, {105, 2}, {210, 2}, {211, 3}, {309, 3}, {500, 3}};
    for (const auto& [x, segment] : cases)
        EXPECT_EQ(hv::SegmentAt(starts, x), segment) << "x " << x;
    EXPECT_EQ(hv::SegmentAt({}, 5), 0);
    // QString::split would return one empty entry here, which would not fit the NbTab of 0
    // expected of an empty caption.
    EXPECT_EQ(hv::SplitLines(QString()).size(), 0);
    EXPECT_EQ(hv::SplitLines(QStringLiteral("a\rb\rc")), QStringList({"a", "b", "c"}));
}

namespace {

// A button whose menu answers with a scripted choice instead of opening.
class ScriptedButton : public GradientButton {
public:
    // Left null, it stands for a menu that was dismissed without a choice.
    QString answer;
    // Stays -1 until the menu opens, which tells "not opened" from the states 0 and 1.
    int stateWhileOpen = -1;
    QStringList shown;
    QPoint shownAt;

protected:
    // The state is sampled in here because it is back at 0 once PressAt returns, so a test could
    // not see the pressed state from outside.
    QString PopUpMenu(const QStringList& items, const QPoint& at) override
    {
        stateWhileOpen = State();
        shown = items;
        shownAt = at;
        return answer;
    }
};

// Middle x of segment k (1-based).
int middle(const QList<int>& starts, const QList<int>& widths, int k)
{
    // k has to be between 1 and the number of segments; k - 1 turns it into a list index.
    return starts[k - 1] + widths[k - 1] / 2;
}

} // namespace

// A click counts when press and release fall in the same segment and that segment is not the
// selected one yet. The three clicks below break the first condition, then the second, then
// neither, while one spy counts the actions of them all.
TEST(GradientButton, SegmentedBarSelectsOnlyOnAClickWithinOneSegment)
{
    GradientButton bar;
    bar.resize(200, 20);
    bar.Caption = QStringLiteral("One\rTwo\rThree");
    // Size and caption are set before opening, so that the segment lists read below are already
    // measured for them.
    bar.EnsureOpen();
    ASSERT_EQ(bar.NbTab(), 3);
    const auto& s = bar.TabStartPoint();
    const auto& w = bar.TabWidth();
    QSignalSpy action(&bar, &GradientButton::Action);

    // Press on 2, release on 3: nothing.
    EXPECT_TRUE(bar.PressAt(middle(s, w, 2), 10));
    EXPECT_EQ(bar.State(), 1);
    bar.ReleaseAt(middle(s, w, 3), 10);
    // Segment 1 is the selection a bar starts with; the failed click must leave it alone.
    EXPECT_EQ(bar.TabSelected, 1);
    EXPECT_EQ(action.count(), 0);
    // The already selected segment: nothing either.
    bar.PressAt(middle(s, w, 1), 10);
    bar.ReleaseAt(middle(s, w, 1), 10);
    EXPECT_EQ(action.count(), 0);
    // Another segment: selected, one Action.
    bar.PressAt(middle(s, w, 3), 10);
    bar.ReleaseAt(middle(s, w, 3), 10);
    // The count is still 1 in total, so the two earlier clicks added nothing.
    EXPECT_EQ(bar.TabSelected, 3);
    EXPECT_EQ(bar.State(), 0);
    EXPECT_EQ(action.count(), 1);
}

// While the button is held, State follows the pointer: 0 outside, 1 again on return. Whether
// Action is raised depends on where the release happens, not on what the pointer did in between.
TEST(GradientButton, SingleButtonFollowsThePointerAndRefusesEdgesAndDisabled)
{
    GradientButton button;
    button.resize(120, 20);
    button.Caption = QStringLiteral("Device");
    button.EnsureOpen();
    QSignalSpy action(&button, &GradientButton::Action);

    ASSERT_TRUE(button.PressAt(50, 10));
    // With a width of 120, x 150 is outside; coming back to 60 re-arms the same press without a
    // new PressAt.
    button.DragTo(150, 10);
    EXPECT_EQ(button.State(), 0);
    button.DragTo(60, 10);
    EXPECT_EQ(button.State(), 1);
    button.ReleaseAt(60, 10);
    EXPECT_EQ(action.count(), 1);

    button.PressAt(50, 10);
    button.ReleaseAt(130, 10); // outside: no Action
    EXPECT_EQ(action.count(), 1);

    // The hit area is strictly inside the control: 0 < x < 120 and 0 < y < 20. Each of these
    // points lies exactly on one of the four limits.
    for (const QPoint p : {QPoint(0, 10), QPoint(50, 0), QPoint(50, 20), QPoint(120, 10)})
        EXPECT_FALSE(button.PressAt(p.x(), p.y()));
    button.AcceptClick = false;
    EXPECT_FALSE(button.PressAt(50, 10));
    // Clicks are accepted again first, so that the refusal below can come from the disabled widget
    // alone.
    button.AcceptClick = true;
    button.setEnabled(false);
    EXPECT_FALSE(button.PressAt(50, 10));
}

// Without segments there is no "already selected" case to filter out, so the click raises Action
// and stores 0, the segment number SegmentAt gives for an empty list.
TEST(GradientButton, EmptyCaptionIsAButtonWhoseClickSetsTabSelectedToZero)
{
    GradientButton button;
    button.resize(20, 20);
    button.EnsureOpen();
    EXPECT_EQ(button.NbTab(), 0);
    QSignalSpy action(&button, &GradientButton::Action);
    button.PressAt(10, 10);
    button.ReleaseAt(10, 10);
    EXPECT_EQ(action.count(), 1);
    EXPECT_EQ(button.TabSelected, 0);
}

// The menu hands back the chosen text, not its position, so the index has to be looked up. "Reset"
// stands at 0 and 2 and is reported as 0; the second one can't be told from the first.
TEST(GradientButton, MenuReportsTheFirstMatchingItemOrDismissal)
{
    ScriptedButton button;
    button.resize(120, 20);
    button.HasMenu = QStringLiteral("Reset\rSources\rReset");
    button.EnsureOpen();
    ASSERT_EQ(button.NbMenu(), 3);
    QSignalSpy change(&button, &GradientButton::MenuChange);
    QSignalSpy action(&button, &GradientButton::Action);

    button.answer = QStringLiteral("Sources");
    EXPECT_FALSE(button.PressAt(40, 10)); // the menu takes the whole click
    EXPECT_EQ(button.stateWhileOpen, 1);
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(button.MenuSelected, 1);
    EXPECT_EQ(change.count(), 1);

    button.answer = QStringLiteral("Reset");
    button.PressAt(40, 10);
    // Index 0 is a real choice; -1 is what means dismissed.
    EXPECT_EQ(button.MenuSelected, 0);

    button.answer = QString();
    button.PressAt(40, 10);
    EXPECT_EQ(button.MenuSelected, -1);
    // Still 2 from the two choices: a dismissal changes MenuSelected but raises no MenuChange. A
    // button with a menu raises no Action either.
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(action.count(), 0);
}

// The menu opens under the button's left edge wherever the pointer is, and from the keyboard.
TEST(GradientButton, MenuOpensUnderTheButton)
{
    QWidget window;
    // The window owns the button through setParent and deletes it, so it must not be deleted here.
    auto* button = new ScriptedButton;
    button->setParent(&window);
    button->setGeometry(30, 40, 120, 20);
    button->HasMenu = QStringLiteral("Reset");
    button->PressableFromKeyboard();
    window.show();
    // The expected point is the button's left edge, 30, and its top plus height plus a gap of 3,
    // that is 63, in screen coordinates. It is computed after show so that the window already has
    // its position.
    const QPoint under = window.mapToGlobal(QPoint(30, 40 + 20 + 3));

    // The click is far from the left and bottom edges, so a menu placed at the pointer would fail
    // the check.
    button->PressAt(100, 5);
    EXPECT_EQ(button->shownAt, under) << "opened by a click";
    // Cleared so that the check after Space can't pass on the point left by the click.
    button->shownAt = {};
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(button, &space);
    EXPECT_EQ(button->shownAt, under) << "opened by Space";
}

// The menu items are taken from HasMenu when the button opens. Text set later still makes a press
// count as a menu press, hence the false, but there are no items to show and the state must return
// to 0.
TEST(GradientButton, MenuSetAfterOpeningShowsNoMenu)
{
    ScriptedButton button;
    button.resize(120, 20);
    button.EnsureOpen();
    button.HasMenu = QStringLiteral("A\rB");
    button.answer = QStringLiteral("A");
    EXPECT_FALSE(button.PressAt(40, 10));
    EXPECT_TRUE(button.shown.isEmpty());
    EXPECT_EQ(button.State(), 0);
}

// The icon is 4 x 4 in a 40 x 20 button. Alignment 1 centres it at ((40 - 4) / 2, (20 - 4) / 2) =
// (18, 8), 2 puts it 3 from the left and 3 puts it at 34, which leaves 2 free on the right. With
// alignment 0 the place depends on whether there is a menu.
TEST(GradientButton, IconGoesWhereItsAlignmentSays)
{
    Picture icon(4, 4);
    icon.Bits().fill(QColor(255, 0, 0));
    icon.Touch();
    struct Case {
        int align;
        bool menu;
        QPoint topLeft;
    };
    const Case cases[] = {{1, false, {18, 8}},
                          {2, false, {3, 8}},
                          {3, false, {34, 8}},
                          {0, true, {29, 11}},
                          {0, false, {0, 0}}};
    for (const Case& c : cases) {
        GradientButton button;
        button.resize(40, 20);
        button.Corner = 0;
        button.Icon = icon;
        button.IconAlign = c.align;
        if (c.menu)
            button.HasMenu = QStringLiteral("A");
        button.EnsureOpen();
        // One pixel in from the corner must be red and five pixels along must not, so a shifted or
        // enlarged icon fails. The mask drops the alpha byte.
        EXPECT_EQ(button.Face().Pixel(c.topLeft.x() + 1, c.topLeft.y() + 1) & 0xFFFFFF, 0xFF0000u) << c.align;
        EXPECT_NE(button.Face().Pixel(c.topLeft.x() + 5, c.topLeft.y() + 1) & 0xFFFFFF, 0xFF0000u) << c.align;
    }
}

// The tab bar keeps the same rules as the segmented button: one tab for press and release, no
// Action for the selected tab, and strict edges.
TEST(TabBar, ClickRulesAndSelection)
{
    GradientTabBar bar;
    bar.resize(310, 20);
    bar.Caption = QStringLiteral("Scales\rChords\rCustom");
    bar.EnsureOpen();
    ASSERT_EQ(bar.NbTab(), 3);
    const auto& s = bar.TabStartPoint();
    const auto& w = bar.TabWidth();
    QSignalSpy action(&bar, &GradientTabBar::Action);

    bar.PressAt(middle(s, w, 1), 10);
    bar.ReleaseAt(middle(s, w, 3), 10); // across tabs
    EXPECT_EQ(bar.TabSelected, 1);
    bar.PressAt(middle(s, w, 1), 10);
    bar.ReleaseAt(middle(s, w, 1), 10); // already selected
    EXPECT_EQ(action.count(), 0);
    bar.PressAt(middle(s, w, 2), 10);
    EXPECT_EQ(bar.State(), 1);
    // A release outside ends the press, so State drops to 0, but selects nothing although the
    // press was on tab 2.
    bar.ReleaseAt(400, 10); // outside the bar
    EXPECT_EQ(bar.State(), 0);
    EXPECT_EQ(bar.TabSelected, 1);
    bar.PressAt(middle(s, w, 2), 10);
    bar.ReleaseAt(middle(s, w, 2), 10);
    EXPECT_EQ(bar.TabSelected, 2);
    EXPECT_EQ(action.count(), 1);

    EXPECT_FALSE(bar.PressAt(0, 10));
    EXPECT_FALSE(bar.PressAt(100, 0));
    bar.AcceptClick = false;
    EXPECT_FALSE(bar.PressAt(100, 10));
    bar.AcceptClick = true;
    bar.setEnabled(false);
    EXPECT_FALSE(bar.PressAt(100, 10));
}

// With a single tab the rule that ignores the selected tab does not apply; otherwise such a bar
// could never raise Action.
TEST(TabBar, OneTabActsOnEveryClick)
{
    GradientTabBar bar;
    bar.resize(100, 20);
    bar.Caption = QStringLiteral("Only");
    bar.EnsureOpen();
    QSignalSpy action(&bar, &GradientTabBar::Action);
    for (int i = 0; i < 2; ++i) {
        bar.PressAt(50, 10);
        bar.ReleaseAt(50, 10);
    }
    EXPECT_EQ(action.count(), 2);
}

TEST(TabBar, TwoTabsHaveASeparatorWithoutBorderThreeTabsNone)
{
    for (const auto& [caption, separator] :
         {std::pair{QStringLiteral("A\rB"), true}, {QStringLiteral("A\rB\rC"), false}}) {
        GradientTabBar bar;
        bar.resize(120, 20);
        bar.HasBorder = false;
        bar.Corner = 0;
        // Equal start and end colours make the background flat, so the border colour can't turn up
        // in it by chance.
        bar.StartColor = bar.EndColor = 0xE0E0E0;
        bar.BorderColor = 0x102030;
        bar.Caption = caption;
        bar.EnsureOpen();
        // The first width is also the start of the second tab, which is where the separator is
        // drawn.
        const int x = bar.TabWidth()[0];
        EXPECT_EQ((bar.NormalPic().Pixel(x, 1) & 0xFFFFFF) == 0x102030u, separator) << caption.size();
    }
}

TEST(TabBar, PanelPlacementCentresInTheHolder)
{
    QWidget window;
    window.resize(601, 100);
    GradientTabBar bar(&window);
    bar.setGeometry(5, 18, 310, 20);
    bar.PanelPlacement();
    EXPECT_EQ(bar.x(), 145); // (601 - 310) / 2 = 145.5, truncated
    EXPECT_EQ(bar.y(), 18);
}

TEST(TabBar, TextsAreCentredInTheirTabsInTheFontTheyAreDrawnIn)
{
    // The main window's mode tabs draw 11-point captions; they are measured in that font, not in
    // the widget's default one. The last tab keeps the common padding on its left, so it alone
    // sits left of centre by half the pixels the truncated padding left over.
    for (const int size : {11, 16}) {
        GradientTabBar bar;
        bar.resize(310, 20);
        bar.TextSize = size;
        // Tabs count from 1, so 0 leaves all of them unselected and they are drawn alike.
        bar.TabSelected = 0;
        bar.Caption = QStringLiteral("Scales\rChords\rCustom");
        bar.EnsureOpen();
        const QImage image = bar.grab().toImage();
        const auto& start = bar.TabStartPoint();
        const auto& width = bar.TabWidth();
        QList<int> leftMargins;
        for (int tab = 0; tab < bar.NbTab(); ++tab) {
            // These start values leave right below left when no dark pixel is found, which the
            // assertion after the scan catches.
            int left = INT_MAX, right = -1;
            // Two pixels are skipped on each side so that a border or separator is not taken for
            // text.
            for (int x = start[tab] + 2; x < start[tab] + width[tab] - 2; ++x)
                for (int y = 2; y < 18; ++y)
                    if (qGray(image.pixel(x, y)) < 100) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, left) << "no text in tab " << tab;
            leftMargins.append(left - start[tab]);
            if (tab + 1 < bar.NbTab()) {
                // Both ends are inclusive pixels, hence the + 1: ink from 10 to 13 covers 10 up to
                // 14 and has its centre at 12.
                const double textCentre = (left + right + 1) / 2.0;
                EXPECT_NEAR(textCentre, start[tab] + width[tab] / 2.0, 1.0)
                    << "tab " << tab << " at " << size;
            }
        }
        // The last tab is checked by its left margin instead, which must match that of the first.
        EXPECT_NEAR(leftMargins.back(), leftMargins.front(), 1) << size;
    }
}
