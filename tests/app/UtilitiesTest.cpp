// The shared window utilities: centring, interface colours, popup search, the degree sorts,
// the close shortcut and the panel lookup.
#include "AppFixture.h"

#include "platform/GeneralUtilities.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class UtilitiesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetUpApp();
    }
};

TEST_F(UtilitiesTest, WinCenterCentresBelowTheMiddleWithItsLimits)
{
    struct Case {
        QRect parent;
        QSize child;
        QPoint expected;
    };
    // x is parent.x + (parent.width - child.width) / 2, for instance 100 + (850 - 300) / 2 = 375.
    // y does the same with the heights and adds 25: 100 + (590 - 330) / 2 + 25 = 255. The last
    // three rows bracket the left limit: 15 jumps to 40, not to the nearest allowed value, while
    // 20 is kept.
    const Case cases[] = {
        {{100, 100, 850, 590}, {300, 330}, {375, 255}},
        {{100, 100, 850, 590}, {300, 331}, {375, 254}}, // 254.5 truncated
        {{100, 0, 850, 100}, {300, 100}, {375, 110}}, // would be 25: not above 110
        {{0, 100, 100, 590}, {130, 330}, {40, 255}}, // would be -15: goes to 40
        {{-5, 100, 100, 590}, {60, 330}, {40, 255}}, // would be 15: goes to 40
        {{0, 100, 100, 590}, {60, 330}, {20, 255}}, // 20 itself stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(hv::WinCenterPosition(c.parent, c.child), c.expected)
            << c.parent.x() << "," << c.child.width();
}

TEST_F(UtilitiesTest, WinCenterMovesTheChildAndIgnoresAMissingWindow)
{
    QWidget parent;
    parent.setGeometry(100, 100, 850, 590);
    parent.move(100, 100);
    QWidget child;
    child.resize(300, 330);
    // An odd starting place, so that a child left alone can be told from one that was moved.
    child.move(7, 9);
    hv::WinCenter(nullptr, &child);
    EXPECT_EQ(child.pos(), QPoint(7, 9));
    hv::WinCenter(&parent, &child);
    EXPECT_EQ(child.pos(), QPoint(375, 255));
    // There is nothing to compare here; the call just has to return with no child given.
    hv::WinCenter(&parent, nullptr);
}

TEST_F(UtilitiesTest, InterfaceColoursAlternateRowsAndWindowBackground)
{
    const QColor alternate(0xF0, 0xF0, 0xF0);
    const QColor white(0xFF, 0xFF, 0xFF);
    // Rows count from 0 and the even ones take the alternate colour. With the flag off, row 0 gets
    // the ground colour too, which is white when no fourth argument is passed.
    EXPECT_EQ(hv::AlternateRowColor(0, true, alternate), alternate);
    EXPECT_EQ(hv::AlternateRowColor(1, true, alternate), white);
    EXPECT_EQ(hv::AlternateRowColor(2, true, alternate), alternate);
    EXPECT_EQ(hv::AlternateRowColor(0, false, alternate), white);
    // Between the alternate rows, the list's own ground: dark on a dark palette.
    const QColor base(0x3D, 0x3D, 0x3D);
    EXPECT_EQ(hv::AlternateRowColor(1, true, alternate, base), base);
    EXPECT_EQ(hv::AlternateRowColor(0, false, alternate, base), base);
    EXPECT_EQ(hv::AlternateRowColor(0, true, alternate, base), alternate);

    QWidget w;
    // Read before the window gets a colour of its own, because the last check needs the palette's
    // original value.
    const QColor systemColour = w.palette().color(QPalette::Window);
    const QColor blue(0xD3, 0xEB, 0xFC);
    hv::Win_GetBackGroundColor(&w, true, blue);
    EXPECT_TRUE(hv::HasOwnBackground(&w));
    EXPECT_EQ(w.palette().color(QPalette::Window), blue);
    // The colour passed along with false is ignored: neither the palette nor the remembered colour
    // becomes (1, 2, 3).
    hv::Win_GetBackGroundColor(&w, false, QColor(1, 2, 3));
    EXPECT_FALSE(hv::HasOwnBackground(&w));
    EXPECT_EQ(hv::OwnBackgroundColor(&w), blue); // switched off, value kept
    EXPECT_EQ(w.palette().color(QPalette::Window), systemColour);
}

TEST_F(UtilitiesTest, FindValueInPopMenuFirstRowEqualIgnoringCase)
{
    QComboBox menu;
    EXPECT_EQ(hv::FindValueInPopMenu(&menu, QStringLiteral("12")), -1);
    // "System" and "system" differ in case alone, so the search for "SYSTEM" matches rows 1 and 3
    // and must answer with the lower one.
    menu.addItems(
        {QStringLiteral("9"), QStringLiteral("System"), QStringLiteral("12"), QStringLiteral("system")});
    EXPECT_EQ(hv::FindValueInPopMenu(&menu, QStringLiteral("12")), 2);
    EXPECT_EQ(hv::FindValueInPopMenu(&menu, QStringLiteral("SYSTEM")), 1);
    EXPECT_EQ(hv::FindValueInPopMenu(&menu, QStringLiteral("13")), -1);
    EXPECT_EQ(hv::FindValueInPopMenu(nullptr, QStringLiteral("12")), -1);
}

TEST_F(UtilitiesTest, DegreeSortsNumericSortInPlaceAndReverseCopy)
{
    // The entries are compared as numbers, since as text "12" would come before "5". They are also
    // written back from those numbers: "05" returns as "5", and "x", which is no number, as "0".
    const std::pair<QStringList, QStringList> sorts[] = {
        {{"12", "5", "8", "1"}, {"1", "5", "8", "12"}},
        {{"05", "3"}, {"3", "5"}},
        {{"-2", "1", "x"}, {"-2", "0", "1"}},
        {{}, {}},
    };
    // Bound by value because the sort changes its argument and the table is const.
    for (auto [input, expected] : sorts) {
        QStringList& result = hv::TextArrayNumSort(input);
        // The returned reference is the caller's own list, not a sorted copy; StrArrayReverse
        // below does the opposite and leaves its argument as it was.
        EXPECT_EQ(&result, &input);
        EXPECT_EQ(input, expected);
    }

    const QStringList values{"1", "5", "8"};
    EXPECT_EQ(hv::StrArrayReverse(values), (QStringList{"8", "5", "1"}));
    EXPECT_EQ(values, (QStringList{"1", "5", "8"}));
    EXPECT_TRUE(hv::StrArrayReverse({}).isEmpty());
}

TEST_F(UtilitiesTest, CommandCloseClosesOnlyForCtrlW)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {Qt::Key_W, Qt::ControlModifier, true},
        {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, true}, // "W"
        {Qt::Key_W, Qt::NoModifier, false},
        {Qt::Key_Q, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        QWidget w;
        // The window must be visible first, or the isVisible check after the key would prove
        // nothing.
        w.show();
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(hv::CommandClose(&key, &w), c.closes);
        EXPECT_EQ(w.isVisible(), !c.closes);
    }
}

TEST_F(UtilitiesTest, ContainerControlsOnlyPanelsOfTheGivenWindow)
{
    QWidget window;
    QWidget other;
    auto* inner = new QWidget(&window);
    auto* a = new ContainerControl(&window);
    // This panel sits one level deeper, so looking at the window's direct children alone would
    // miss it.
    auto* b = new ContainerControl(inner);
    // Owned and deleted by its parent; it must not turn up in the search of the first window.
    new ContainerControl(&other);
    const QList<ContainerControl*> found = hv::ContainerControls(&window);
    EXPECT_EQ(found.size(), 2);
    // Membership is tested rather than position, so the order of the result is left open.
    EXPECT_TRUE(found.contains(a) && found.contains(b));
    QWidget empty;
    EXPECT_TRUE(hv::ContainerControls(&empty).isEmpty());
}

} // namespace
