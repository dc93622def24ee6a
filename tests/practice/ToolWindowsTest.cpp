// The practice and circle-of-fifths windows beside a launched application's main window, through
// the real menu commands: Ctrl+W closes only the focused tool window, OK in Preferences restyles
// an open circle window, the tool windows are owned by a main window and open where the other is
// not, and the Edit items follow the focused control.
#include "LaunchedAppFixture.h"

#include "app/ToolWindowOwner.h"
#include "app/wAbout.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/wMain.h"
#include "platform/GeneralUtilities.h"
#include "practice/PracticeCommands.h"
#include "practice/TapingCanvas.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"
#include "prefs/PrefCycle.h"
#include "prefs/WPref.h"
#include "support/Eventually.h"
#include "support/NamedChild.h"
#include "support/TabStops.h"
#include "theory/qt/TonalityHelper.h"
#include "widgets/ColorCanvas.h"
#include "widgets/CustomSlider.h"
#include "widgets/PopArrow.h"
#include "widgets/SliderContainer.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

using hv::test::Child;

namespace {

class ToolWindowsTest : public LaunchedAppTest {
protected:
    void BindCommands(AppShell& shell) override
    {
        MenuCommands::Bind(shell);
        PrefCycle::Bind(app_->ForPreferences());
    }

    static void Activate(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Runs a menu command that shows a modal window; act plays the user in it.
    static void WithModal(const QString& command, const std::function<void(QWidget*)>& act)
    {
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || acted)
                return;
            acted = true;
            act(modal);
        });
        poll.start(10);
        MenuBar::Instance().Invoke(command);
        EXPECT_TRUE(acted) << command.toStdString() << " showed no modal window";
    }

    static void CtrlW(QWidget* window)
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
    }
};

TEST_F(ToolWindowsTest, CtrlWClosesTheFocusedToolWindowOnly)
{
    const std::function<QWidget*()> opens[] = {
        [this] { return static_cast<QWidget*>(PracticeCommands::MenuWinMetro_Action(app_->ForPractice())); },
        [this] { return static_cast<QWidget*>(PracticeCommands::MenuWinCircle_Action(app_->ForPractice())); },
    };
    for (const auto& open : opens) {
        QPointer<QWidget> tool = open();
        ASSERT_TRUE(tool);
        Activate(tool);
        CtrlW(tool);
        EXPECT_EVENTUALLY_TRUE(!tool || !tool->isVisible())
            << "Ctrl+W left " << tool->windowTitle().toStdString() << " open";
        EXPECT_TRUE(main_->isVisible()) << "the main window closed instead";
        EXPECT_EQ(app_->MainWindowCount(), 1);
    }
    EXPECT_FALSE(app_->Windows().IsOpen(hv::WindowKind::Practice));
    EXPECT_FALSE(app_->Windows().IsOpen(hv::WindowKind::Circle));

    // The modal About window too.
    Activate(main_);
    WithModal("AboutMenu", [](QWidget* about) {
        EXPECT_NE(qobject_cast<wAbout*>(about), nullptr);
        CtrlW(about);
    });
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(app_->MainWindowCount(), 1);

    // With the main window focused, Ctrl+W closes it, as before.
    Activate(main_);
    CtrlW(main_);
    EXPECT_EVENTUALLY_EQ(app_->MainWindowCount(), 0);
}

TEST_F(ToolWindowsTest, OkInPreferencesRestylesTheOpenCircleWindow)
{
    WCircle* circle = PracticeCommands::MenuWinCircle_Action(app_->ForPractice());
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(hv::HasOwnBackground(circle));
    Activate(main_);
    WithModal("PrefMenu", [](QWidget* modal) {
        auto* dialog = qobject_cast<WPref*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->CBWinColorOn()->setChecked(false);
        dialog->BtnOK_Action();
    });
    EXPECT_FALSE(hv::HasOwnBackground(circle)) << "the circle kept its background after OK";

    WithModal("PrefMenu", [](QWidget* modal) {
        auto* dialog = qobject_cast<WPref*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->CBWinColorOn()->setChecked(true);
        dialog->WinColor2()->MyColor = 0x336699;
        dialog->BtnOK_Action();
    });
    EXPECT_TRUE(hv::HasOwnBackground(circle));
    EXPECT_EQ(circle->palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
}

TEST_F(ToolWindowsTest, ToolWindowsAreOwnedByAMainWindowAndOpenApart)
{
    WTools* practice = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    WCircle* circle = PracticeCommands::MenuWinCircle_Action(app_->ForPractice());
    ASSERT_TRUE(practice && circle);
    const QRect mainFrame = main_->frameGeometry();
    EXPECT_EQ(practice->pos(), QPoint(mainFrame.x() + mainFrame.width() + 20, 60))
        << "beside the main window";
    EXPECT_FALSE(circle->frameGeometry().intersects(practice->frameGeometry()))
        << "the circle covers the practice window";
    EXPECT_FALSE(circle->frameGeometry().intersects(mainFrame));
    for (QWidget* tool : {static_cast<QWidget*>(practice), static_cast<QWidget*>(circle)})
        EXPECT_EQ(hv::ToolOwner(tool), main_) << tool->windowTitle().toStdString();

    // The owner closes: the other main window takes the tool windows over.
    app_->OpenNewMainWindow();
    QWidget* second = app_->GetFrontWindow();
    ASSERT_NE(second, main_);
    main_->close();
    EXPECT_EVENTUALLY_EQ(hv::ToolOwner(practice), second);
    EXPECT_EQ(hv::ToolOwner(circle), second);
    EXPECT_TRUE(practice->isVisible() && circle->isVisible());

    // A place the user left on the screen is kept, whatever lies there.
    practice->move(700, 500);
    const QPointer<WTools> closed(practice);
    practice->close();
    ASSERT_EVENTUALLY_TRUE(closed.isNull());
    WTools* again = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos(), QPoint(700, 500));
}

TEST_F(ToolWindowsTest, EditItemsFollowTheFocusedControl)
{
    MenuBar& bar = MenuBar::Instance();
    const auto enabled = [&bar] {
        QStringList on;
        for (const char* name :
             {"EditUndo", "EditCut", "EditCopyMenu", "EditPaste", "EditClear", "EditSelectAll"}) {
            if (bar.Item(name)->isEnabled())
                on << name;
        }
        return on.join(' ');
    };
    Activate(main_);
    hv::test::Child<HVListBox>(main_, "keyList")->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), hv::test::Child<HVListBox>(main_, "keyList"));
    EXPECT_EQ(enabled(), "EditCopyMenu") << "only Copy (the keyboard picture) without a text field";

    QGuiApplication::clipboard()->setText(QStringLiteral("90"));
    WTools* practice = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    ASSERT_NE(practice, nullptr);
    Activate(practice);
    QLineEdit* tempo = Child<QLineEdit>(practice, "EditField1");
    tempo->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), tempo);
    tempo->deselect();
    emit bar.MenuAboutToShow(QStringLiteral("EditMenu"));
    EXPECT_EQ(enabled(), "EditCopyMenu EditPaste EditSelectAll");
    tempo->selectAll();
    QTest::keyClick(tempo, Qt::Key_7);
    tempo->selectAll();
    emit bar.MenuAboutToShow(QStringLiteral("EditMenu"));
    EXPECT_EQ(enabled(), "EditUndo EditCut EditCopyMenu EditPaste EditClear EditSelectAll");

    // Back in the list: everything but Copy off again, on the focus change alone.
    Activate(main_);
    hv::test::Child<HVListBox>(main_, "keyList")->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), hv::test::Child<HVListBox>(main_, "keyList"));
    EXPECT_EQ(enabled(), "EditCopyMenu");
}

// The controls Tab reaches in the window, from its first one round to it again.
QList<QWidget*> TabWalk(QWidget* window)
{
    const QList<QWidget*> stops = hv::test::TabStops(window);
    return stops.isEmpty() ? QList<QWidget*>() : hv::test::TabWalk(stops.first());
}

// Each control's place in the window, in the walk's order, when it comes later than the one
// before it as a page is read (a row being a few pixels high); else the first that does not.
std::string OutOfReadingOrder(QWidget* window, const QList<QWidget*>& walk)
{
    for (qsizetype i = 1; i < walk.size(); ++i) {
        const QPoint a = walk[i - 1]->mapTo(window, QPoint(0, 0));
        const QPoint b = walk[i]->mapTo(window, QPoint(0, 0));
        const bool sameRow = std::abs(a.y() - b.y()) <= 8;
        if (sameRow ? b.x() < a.x() : b.y() < a.y())
            return walk[i]->metaObject()->className() + std::string(" ")
                + walk[i]->objectName().toStdString();
    }
    return {};
}

TEST_F(ToolWindowsTest, TabWalksTheToolWindowsInReadingOrder)
{
    WTools* practice = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    ASSERT_NE(practice, nullptr);
    Activate(practice);
    for (bool padShown : {false, true}) {
        const QList<QWidget*> walk = TabWalk(practice);
        EXPECT_EQ(OutOfReadingOrder(practice, walk), "") << "pad shown " << padShown;
        EXPECT_EQ(hv::test::TabStopsOutside(practice), "") << "pad shown " << padShown;
        for (QWidget* control :
             {static_cast<QWidget*>(Child<QLineEdit>(practice, "EditField1")),
              static_cast<QWidget*>(Child<QPushButton>(practice, "PushButton1")),
              static_cast<QWidget*>(Child<QComboBox>(practice, "PopupTime")),
              static_cast<QWidget*>(Child<QCheckBox>(practice, "CBBeat")),
              static_cast<QWidget*>(Child<PopArrow>(practice, "PopArrow1")),
              static_cast<QWidget*>(Child<SliderContainer>(practice, "MetroSndSlider")->TheSlider())})
            EXPECT_TRUE(walk.contains(control)) << control->objectName().toStdString() << " not reached";
        EXPECT_EQ(walk.contains(Child<QPushButton>(practice, "BtnBPMUse")), padShown);
        if (padShown) {
            // The pad comes between its triangle and Reset, and Space and Return tap it.
            auto* pad = Child<TapingCanvas>(practice, "TapingCanvas1");
            const qsizetype at = walk.indexOf(pad);
            ASSERT_GT(at, 0) << "Tab never reaches the tap pad";
            EXPECT_EQ(walk[at - 1], Child<PopArrow>(practice, "PopArrow1"));
            ASSERT_LT(at + 1, walk.size());
            EXPECT_EQ(walk[at + 1], Child<QPushButton>(practice, "BtnBPMReset"));
            const qsizetype taps = pad->Taps().TabTime().size();
            QTest::keyClick(pad, Qt::Key_Space);
            EXPECT_EVENTUALLY_TRUE(pad->Taps().TabTime().size() == taps + 1);
            QTest::keyClick(pad, Qt::Key_Return);
            EXPECT_EVENTUALLY_TRUE(pad->Taps().TabTime().size() == taps + 2);
        }
        // Space on the focused triangle unfolds the pad, as a click does.
        Child<PopArrow>(practice, "PopArrow1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Child<PopArrow>(practice, "PopArrow1"), Qt::Key_Space);
        EXPECT_EQ(practice->Inside().padShown, !padShown);
    }

    WCircle* circle = PracticeCommands::MenuWinCircle_Action(app_->ForPractice());
    ASSERT_NE(circle, nullptr);
    Activate(circle);
    for (bool tableShown : {false, true}) {
        const QList<QWidget*> walk = TabWalk(circle);
        EXPECT_EQ(OutOfReadingOrder(circle, walk), "") << "table shown " << tableShown;
        EXPECT_EQ(hv::test::TabStopsOutside(circle), "") << "table shown " << tableShown;
        EXPECT_TRUE(walk.contains(Child<QCheckBox>(circle, "followTonality")));
        EXPECT_TRUE(walk.contains(Child<PopArrow>(circle, "tableArrow")));
        EXPECT_EQ(walk.contains(Child<TonalityHelper>(circle, "keySignatureTable")), tableShown);
        Child<PopArrow>(circle, "tableArrow")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Child<PopArrow>(circle, "tableArrow"), Qt::Key_Space);
    }
}

} // namespace
