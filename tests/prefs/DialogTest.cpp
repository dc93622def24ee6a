// The dialog's frame: toolbar items, page switch with its height bounce, OK and Cancel.
#include "PrefTestSupport.h"

#include "platform/HeldKeys.h"
#include "prefs/KeyboardPrefsPage.h"
#include "prefs/PageHeights.h"
#include "prefs/ToolbarPref.h"
#include "support/Eventually.h"
#include "support/TabStops.h"
#include "widgets/ColorCanvas.h"
#include "widgets/WoodSelector.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeySequence>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the bounce to its end, tick by tick, and returns every height the content took.
QList<int> SwitchAndBounce(WPref& d, const QString& page)
{
    QList<int> heights;
    d.MyToolbarPref_Action(page);
    heights << d.Inside().contentHeight;
    for (int tick = 0; tick < hv::kBounceTicks && d.Inside().bounceTimer.isActive(); ++tick) {
        const int before = d.Inside().contentHeight;
        d.Timer1_Action();
        if (d.Inside().contentHeight != before)
            heights << d.Inside().contentHeight;
    }
    return heights;
}

} // namespace

TEST(WPref, OpensOnTheKeyboardPageAt850By530)
{
    PrefWorld world;
    auto d = world.Dialog();
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Pr\u00e9f\u00e9rences..."));
    EXPECT_EQ(d->width(), 850);
    EXPECT_EQ(d->Inside().contentHeight, 530);
    EXPECT_EQ(d->Inside().selectedPref, "Keyboard");
    EXPECT_EQ(Child<QStackedWidget>(d.get(), "PagePanel1")->currentIndex(), 0);
    EXPECT_EQ(d->ButtonPushed, 0);
    EXPECT_FALSE(d->UpdateControls);

    // The page already shown: nothing moves.
    d->MyToolbarPref_Action("Keyboard");
    EXPECT_EQ(d->Inside().contentHeight, 530);
    EXPECT_FALSE(d->Inside().bounceTimer.isActive());
}

TEST(WPref, ToolbarHoldsFourPagesAndFourSeparators)
{
    PrefWorld world;
    auto d = world.Dialog();
    ToolbarPref* bar = Child<ToolbarPref>(d.get(), "MyToolbarPref");
    const QStringList names{"Keyboard", "Sep1", "Metro", "Sep3", "General", "Sep4", "Update", "Sep5"};
    ASSERT_EQ(bar->ItemCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = bar->Item(i);
        EXPECT_EQ(a->objectName(), names[i]);
        EXPECT_EQ(a->isSeparator(), names[i].startsWith("Sep"));
        EXPECT_EQ(a->isChecked(), i == 0) << names[i].toStdString();
    }
    EXPECT_EQ(bar->Keyboard()->text(), " Keyboard ");

    // Choosing another page releases Keyboard: one group.
    bar->General()->trigger();
    EXPECT_FALSE(bar->Keyboard()->isChecked());
    EXPECT_EQ(d->Inside().selectedPref, "General");
}

TEST(WPref, StoreBuildHasNoUpdatePage)
{
    PrefWorld world;
    PrefServices services = world.Services();
    services.runningFromAppStore = true;
    WPref d(services);
    QStringList names;
    for (int i = 0; i < Child<ToolbarPref>(&d, "MyToolbarPref")->ItemCount(); ++i)
        names << Child<ToolbarPref>(&d, "MyToolbarPref")->Item(i)->objectName();
    EXPECT_EQ(names, QStringList({"Keyboard", "Sep1", "Metro", "Sep3", "General", "Sep4"}));
}

TEST(WPref, PageSwitchBouncesToEachPagesHeight)
{
    struct Case {
        const char* from;
        const char* page;
        QList<int> heights;
    };
    const Case cases[] = {
        {"Keyboard", "General", {215, 225, 214, 204, 194, 184, 174}},
        {"Keyboard", "Update", {260, 270, 259, 249, 239, 229, 219}},
        {"Keyboard", "Metro", {290, 300, 289, 279, 269, 259, 249}},
        // Back to Keyboard after another page: 519, not the 530 it opened at.
        {"General", "Keyboard", {560, 570, 559, 549, 539, 529, 519}},
    };
    for (const Case& c : cases) {
        PrefWorld world;
        auto d = world.Dialog();
        if (QString(c.from) != "Keyboard")
            SwitchAndBounce(*d, c.from);
        EXPECT_EQ(SwitchAndBounce(*d, c.page), c.heights) << c.page;
        EXPECT_FALSE(d->Inside().bounceTimer.isActive());
        EXPECT_EQ(d->Inside().bounceTimer.interval(), hv::kLaterTickMs);
        // OK and Cancel follow the bottom edge.
        EXPECT_EQ(Child<QPushButton>(d.get(), "okButton")->geometry(), QRect(730, d->height() - 32, 100, 20));
        EXPECT_EQ(Child<QPushButton>(d.get(), "cancelButton")->geometry(),
                  QRect(590, d->height() - 32, 100, 20));
    }
}

TEST(WPref, SwitchDuringABounceRestartsIt)
{
    PrefWorld world;
    auto d = world.Dialog();
    d->MyToolbarPref_Action("General");
    d->Timer1_Action();
    d->Timer1_Action();
    d->Timer1_Action();
    EXPECT_EQ(SwitchAndBounce(*d, "Update"), QList<int>({260, 270, 259, 249, 239, 229, 219}));
}

TEST(WPref, OnlyOkReportsOne)
{
    struct Case {
        const char* way;
        int expected;
    };
    for (const Case c : {Case{"ok", 1}, Case{"cancel", 0}, Case{"close", 0}, Case{"update", 0}}) {
        PrefWorld world;
        auto d = world.Dialog();
        d->show();
        const QString way = c.way;
        if (way == "ok")
            Child<QPushButton>(d.get(), "okButton")->click();
        else if (way == "cancel")
            Child<QPushButton>(d.get(), "cancelButton")->click();
        else if (way == "close")
            d->close();
        else
            d->PushButton1_Action();
        EXPECT_EQ(d->ButtonPushed, c.expected) << c.way;
        EXPECT_FALSE(d->isVisible()) << c.way;
        EXPECT_EQ(d->CheckForUpdateAsked(), way == "update");
    }
}

// Return and Enter press the focused button (the application's rule for held keys installed, as
// the application has it): "Revert to defaults" reverts and the dialog stays, "Check for update
// now !" asks for the check, a check box toggles; OK answers them only from a control that leaves
// them to the dialog, such as a popup.
TEST(WPref, ReturnPressesTheFocusedButtonAndOkOnlyFromOtherControls)
{
    const hv::HeldKeys keys(qApp);
    struct Case {
        const char* name;
        QString page;
        std::function<QWidget*(WPref&)> control;
        Qt::Key key;
        bool open;
        int pushed;
    };
    const auto named = [](const QString& text) {
        return [text](WPref& d) -> QWidget* {
            for (auto* b : d.findChildren<QPushButton*>()) {
                if (b->text() == text)
                    return b;
            }
            return nullptr;
        };
    };
    const Case cases[] = {
        {"Revert to defaults, Return", "General", named("Revert to defaults"), Qt::Key_Return, true, 0},
        {"Revert to defaults, Enter", "General", named("Revert to defaults"), Qt::Key_Enter, true, 0},
        {"Check for update now !, Return", "Update", named("Check for update now !"), Qt::Key_Return, false,
         0},
        {"automatic check box, Return", "Update", [](WPref& d) { return d.CheckBox1(); }, Qt::Key_Return,
         true, 0},
        {"first beat popup, Return", "Metro", [](WPref& d) { return d.PopupMenu1(); }, Qt::Key_Return, false,
         1},
    };
    for (const Case& c : cases) {
        PrefWorld world;
        world.prefs.Pref_Interface_Window_Background_Color = hv::RgbColor(0x123456);
        world.prefs.Pref_AutoUpdate = false;
        auto d = world.Dialog();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get())) << c.name;
        d->MyToolbarPref_Action(c.page);
        QWidget* control = c.control(*d);
        ASSERT_NE(control, nullptr) << c.name;
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EVENTUALLY_TRUE(control->hasFocus()) << c.name;
        QTest::keyClick(control, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(d->isVisible(), c.open) << c.name;
        EXPECT_EQ(d->ButtonPushed, c.pushed) << c.name;
        const QString name = c.name;
        EXPECT_EQ(hv::RgbValue(world.prefs.Pref_Interface_Window_Background_Color),
                  name.startsWith("Revert") ? 0xD3EBFCu : 0x123456u)
            << c.name;
        EXPECT_EQ(d->CheckForUpdateAsked(), name.startsWith("Check for update")) << c.name;
        EXPECT_EQ(d->CheckBox1()->isChecked(), name.startsWith("automatic")) << c.name;
    }
}

// The controls of each page as the page is read: a column at a time where it has two, each
// group box top to bottom, a row from the left (of two exclusive choices, the one chosen).
QMap<QString, QList<QWidget*>> PagesAsRead(WPref& d)
{
    const KeyboardPrefsPage& k = *d.KeyboardPage();
    const auto button = [&d](const QString& text) {
        for (auto* b : d.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return static_cast<QPushButton*>(nullptr);
    };
    // First beat's and the other beats' sound previews.
    const QList<QToolButton*> previews = d.findChildren<QToolButton*>(QStringLiteral("previewButton"));
    if (previews.size() != 2) {
        ADD_FAILURE() << previews.size() << " preview buttons";
        return {};
    }
    return {
        {"Keyboard",
         QList<QWidget*>{k.HVFontPM(), k.HVFontSizePM(), k.CBShowNote(), k.CBShowNumber(),
                         k.BBackGroundColor(), Child<QComboBox>(&d, "firstPianoKey"),
                         Child<QComboBox>(&d, "firstMalletKey"), k.RBHVw(), k.TheWoodSelector(),
                         k.BKeyColor(), k.FontPM(), k.FontSizePM(), k.BSelectionColor2(), k.RBC(),
                         k.CBShowMidi(), k.RBDisPiano()}},
        {"Metro",
         QList<QWidget*>{Child<QRadioButton>(&d, "standardClick"), previews[0], d.PopupMenu1(), previews[1],
                         d.PopupMenu2()}},
        {"General",
         QList<QWidget*>{d.CBWinColorOn(), d.WinColor2(), d.CBListColorOn(), d.ListColor2(),
                         button(QStringLiteral("Revert to defaults"))}},
        {"Update", QList<QWidget*>{d.CheckBox1(), button(QStringLiteral("Check for update now !"))}},
    };
}

// Each control with the place it is read at, so that a walk out of order shows whether the
// places or their reading were wrong.
std::string Names(const QList<QWidget*>& controls)
{
    QStringList names;
    for (const QWidget* c : controls) {
        if (!c) {
            names << QStringLiteral("(none)");
            continue;
        }
        const QPoint at = c->mapTo(c->window(), QPoint(0, 0));
        names << QStringLiteral("%1 @%2,%3").arg(hv::test::StopName(c)).arg(at.x()).arg(at.y());
    }
    return names.join(QStringLiteral(", ")).toStdString();
}

// Every page is reached from the keyboard: Tab walks onto each page button, whose Space shows
// the page, then the page's controls as the page is read, Cancel and OK as they stand; Space
// and Return on the page's colour wells open the colour choice; Ctrl+Tab and Ctrl+PgDn go
// round the pages forwards, Ctrl+Shift+Tab and Ctrl+PgUp back.
TEST(WPref, EveryPageIsReachedFromTheKeyboard)
{
    PrefWorld world;
    auto d = world.Dialog();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    const QStringList pages{"Keyboard", "Metro", "General", "Update"};
    const QMap<QString, QList<QWidget*>> asRead = PagesAsRead(*d);

    auto* ok = Child<QPushButton>(d.get(), "okButton");
    const QList<QWidget*> walk = hv::test::TabWalk(ok);
    QMap<QString, int> wells;
    auto* toolbar = Child<ToolbarPref>(d.get(), "MyToolbarPref");
    QList<QWidget*> pageButtons;
    for (const QString& page : pages) {
        QAction* action = toolbar->findChild<QAction*>(page);
        ASSERT_NE(action, nullptr) << page.toStdString();
        pageButtons << toolbar->widgetForAction(action);
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        QWidget* button = pageButtons[i];
        ASSERT_TRUE(walk.contains(button)) << "Tab never reaches " << page.toStdString();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EVENTUALLY_EQ(d->Inside().selectedPref, page);
        ASSERT_TRUE(
            QTest::qWaitFor([&d] { return !d->Inside().bounceTimer.isActive(); }, hvt::kEventuallyMs));
        const QList<QWidget*> pageWalk = hv::test::TabWalk(ok);
        const QList<QWidget*> read = QList<QWidget*>{ok} + pageButtons + asRead[page]
            + QList<QWidget*>{Child<QPushButton>(d.get(), "cancelButton")};
        EXPECT_EQ(Names(pageWalk), Names(read)) << page.toStdString();
        EXPECT_TRUE(pageWalk == read) << page.toStdString();
        // Space or Return on a colour well opens the colour choice.
        for (ColorCanvas* well : d->findChildren<ColorCanvas*>()) {
            if (!well->isVisibleTo(d.get()))
                continue;
            ++wells[page];
            EXPECT_TRUE(pageWalk.contains(well)) << page.toStdString() << ": Tab never reaches a colour well";
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
                const QColor chosen(0x12, 0x34, 0x56 + wells[page]);
                well->setFocus(Qt::TabFocusReason);
                QTimer answer;
                QObject::connect(&answer, &QTimer::timeout, [&] {
                    if (auto* choice = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                        choice->setCurrentColor(chosen);
                        choice->accept();
                    }
                });
                answer.start(10);
                QTest::keyClick(well, key);
                EXPECT_EQ(well->MyColor, chosen.rgb() & 0xFFFFFFu) << page.toStdString() << " key " << key;
                // The dialog is active again once the colour choice has closed.
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
            }
        }
    }
    EXPECT_EQ(wells, (QMap<QString, int>{{"Keyboard", 3}, {"General", 2}}));

    struct Case {
        QKeyCombination key;
        QStringList order;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_Tab, {"Keyboard", "Metro", "General", "Update", "Keyboard"}},
        {Qt::CTRL | Qt::Key_PageDown, {"Keyboard", "Metro", "General", "Update", "Keyboard"}},
        {Qt::CTRL | Qt::Key_PageUp, {"Keyboard", "Update", "General", "Metro", "Keyboard"}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, {"Keyboard", "Update", "General", "Metro", "Keyboard"}},
    };
    for (const Case& c : cases) {
        toolbar->Keyboard()->trigger();
        EXPECT_EVENTUALLY_EQ(d->Inside().selectedPref, QStringLiteral("Keyboard"));
        QWidget* focused = Child<QPushButton>(d.get(), "okButton");
        focused->setFocus();
        for (const QString& page : c.order.mid(1)) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focused, c.key.key(),
                            c.key.keyboardModifiers());
            EXPECT_EVENTUALLY_EQ(d->Inside().selectedPref, page)
                << QKeySequence(c.key).toString().toStdString();
        }
    }
}
