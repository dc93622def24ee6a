// Tab in reading order, read again after the focus has moved among a pair of exclusive radio
// buttons: Qt takes Tab from the pair's other button while one holds the focus, and that button
// keeps its place in the order once it is chosen.
#include "platform/GeneralUtilities.h"
#include "support/Eventually.h"
#include "support/TabStops.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

std::string Names(const QList<QWidget*>& controls)
{
    QStringList names;
    for (const QWidget* c : controls)
        names << hv::test::StopName(c);
    return names.join(QStringLiteral(", ")).toStdString();
}

template <typename W>
W* Placed(QWidget* parent, const char* name, const QRect& place)
{
    auto* w = new W(QString::fromLatin1(name), parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    return w;
}

} // namespace

TEST(TabInReadingOrder, AChosenRadioButtonKeepsItsPlaceWhenTheOrderIsReadAfterItsPairHadTheFocus)
{
    // A column of a check box over two exclusive choices, beside a tall button; made in another
    // order than read.
    QWidget window;
    window.resize(320, 140);
    auto* beside = Placed<QPushButton>(&window, "beside", {200, 10, 100, 110});
    auto* second = Placed<QRadioButton>(&window, "second", {10, 90, 150, 20});
    auto* first = Placed<QRadioButton>(&window, "first", {10, 50, 150, 20});
    auto* top = Placed<QCheckBox>(&window, "top", {10, 10, 150, 20});
    QButtonGroup pair;
    pair.addButton(first);
    pair.addButton(second);
    first->setChecked(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([first] { return first->hasFocus(); }, hvt::kEventuallyMs));
    // Read again while the first choice holds the focus, as a window does after its controls move.
    hv::TabInReadingOrder(&window);
    // The arrow key chooses the second and gives it the focus.
    QTest::keyClick(first, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([second] { return second->hasFocus(); }, hvt::kEventuallyMs));
    ASSERT_TRUE(second->isChecked());

    EXPECT_EQ(Names(hv::test::TabWalk(top)), Names({top, second, beside}));
}
