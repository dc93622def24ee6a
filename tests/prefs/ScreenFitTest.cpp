// The main window and Preferences on the test's screen, whatever its size (CTest runs these
// on the 1600 x 1200 test screen and again on 800 x 600 and 1024 x 600 screens): each lies within
// the screen's available area, every control it holds can be scrolled into view, the focused
// control is brought into view however the focus came to it, and where the screen has room it
// shows at its design size with nothing to scroll.
#include "PrefTestSupport.h"

#include "../mainwindow/FakeShell.h"
#include "degrees/DegreePanel.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/wMain.h"
#include "platform/GeneralUtilities.h"
#include "prefs/PageHeights.h"
#include "support/Eventually.h"
#include "support/TabStops.h"
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The controls a user works with: visible widgets that hold no visible widget of their own.
QList<QWidget*> Controls(QWidget* content, QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        const QList<QWidget*> inner = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (std::none_of(inner.cbegin(), inner.cend(),
                         [window](QWidget* c) { return c->isVisibleTo(window); }))
            controls << w;
    }
    return controls;
}

// The control lies in the scroller's inside as far as the inside can hold it.
void ExpectInView(QScrollArea* scroller, QWidget* c)
{
    const QRect inside = scroller->viewport()->rect();
    const QRect at(c->mapTo(scroller->viewport(), QPoint()), c->size());
    const QSize seen = at.intersected(inside).size();
    EXPECT_EQ(seen, c->size().boundedTo(inside.size()))
        << hv::test::StopName(c).toStdString() << " at " << Text(at) << " in " << Text(inside);
}

// The content scrolled to its top left and then to its bottom right corner, where a control
// is out of view if the screen is small enough for any to be.
void ScrollTo(QScrollArea* scroller, bool end)
{
    for (QScrollBar* bar : {scroller->horizontalScrollBar(), scroller->verticalScrollBar()})
        bar->setValue(end ? bar->maximum() : bar->minimum());
}

// Every Tab stop of the window's content, given the focus from either corner of the content the
// way the arrow keys among radio buttons give it (no Tab), comes into view.
void ExpectFocusFollowed(QWidget* window, const char* page)
{
    SCOPED_TRACE(page);
    auto* scroller = window->findChild<QScrollArea*>("contentScroller");
    ASSERT_NE(scroller, nullptr);
    for (QWidget* stop : hv::test::TabStops(window)) {
        if (!scroller->widget()->isAncestorOf(stop))
            continue;
        for (const bool end : {false, true}) {
            window->setFocus(Qt::OtherFocusReason);
            ScrollTo(scroller, end);
            stop->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), stop) << hv::test::StopName(stop).toStdString();
            ExpectInView(scroller, stop);
        }
    }
}

// The window (shown) lies on its screen, and each control of the page now shown, scrolled to,
// lies in the window's inside as far as the inside can hold it.
void ExpectReachable(QWidget* window, const QSize& design, const char* page)
{
    SCOPED_TRACE(page);
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(hv::FrameOf(window))) << Text(hv::FrameOf(window)) << " on " << Text(area);
    auto* scroller = window->findChild<QScrollArea*>("contentScroller");
    ASSERT_NE(scroller, nullptr);
    if (area.width() >= hv::FrameOf(window).width() - window->width() + design.width()
        && area.height() >= hv::FrameOf(window).height() - window->height() + design.height()) {
        // Room enough: the window as designed, nothing to scroll.
        EXPECT_EQ(window->size(), design);
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    }
    // Smaller than designed: scroll bars for the mouse to reach the rest with.
    if (window->width() < design.width()) {
        EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    }
    if (window->height() < design.height()) {
        EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    }
    const QList<QWidget*> controls = Controls(scroller->widget(), window);
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* c : controls) {
        scroller->ensureWidgetVisible(c, 0, 0);
        ExpectInView(scroller, c);
    }
}

// The Preferences page shown, its height bounce run to its end.
void ShowPage(WPref& d, const char* page)
{
    d.MyToolbarPref_Action(QString::fromLatin1(page));
    for (int tick = 0; tick < hv::kBounceTicks && d.Inside().bounceTimer.isActive(); ++tick)
        d.Timer1_Action();
}

// The part of a widget its window shows, in the window's coordinates: its rectangle cut by each
// widget it lies in (a scroll area's viewport among them).
QRect ShownPart(const QWidget* w)
{
    const QWidget* window = w->window();
    QRect shown(w->mapTo(window, QPoint()), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint()), p->size());
    return shown & window->rect();
}

// A main window shown and active on the test's screen.
void WithMainWindow(const std::function<void(wMain&)>& check)
{
    FakeShell shell;
    shell.count = 1;
    wMain w(shell);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    check(w);
}

// The same, checked on each of its mode pages.
void OnEveryModePage(const std::function<void(wMain&, const char* page)>& check)
{
    WithMainWindow([&](wMain& w) {
        auto* pages = hv::test::Child<QStackedWidget>(&w, "modePages");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            check(w, QStringLiteral("mode page %1").arg(page).toUtf8().constData());
        }
    });
}

// The horizontal scroll positions a user can leave the content at: its left end, the middle and
// its right end (all one where it is not scrolled).
QList<int> HorizontalStops(QScrollArea* scroller)
{
    const QScrollBar* bar = scroller->horizontalScrollBar();
    return {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()};
}

TEST(OnAnyScreen, EveryControlOfTheMainWindowCanBeReached)
{
    OnEveryModePage([](wMain& w, const char* page) {
        ExpectReachable(&w, QSize(wMain::kWidth, wMain::kHeight + w.menuBar()->height()), page);
    });
}

// Keys as a user presses them, from a control in view to one that may be out of it, and the
// focus given to each control as the arrow keys give it: the focused control comes into view.
TEST(OnAnyScreen, TheMainWindowKeepsTheFocusedControlInView)
{
    OnEveryModePage([](wMain& w, const char* page) {
        SCOPED_TRACE(page);
        auto* scroller = w.findChild<QScrollArea*>("contentScroller");
        const KeyboardPanel* strip = w.findChild<KeyboardPanel*>();
        ASSERT_NE(strip, nullptr);
        struct Move {
            const char* how;
            QWidget* from;
            QList<Qt::Key> keys;
            QWidget* to;
        };
        const Move moves[] = {
            {"Tab", strip->SliderContainer1()->TheSlider(), {Qt::Key_Tab}, strip->RadioButton1()},
            {"arrows right", strip->RadioButton1(), {Qt::Key_Right, Qt::Key_Right}, strip->RadioButton3()},
            {"arrows left", strip->RadioButton3(), {Qt::Key_Left, Qt::Key_Left}, strip->RadioButton1()},
        };
        for (const Move& m : moves) {
            SCOPED_TRACE(m.how);
            m.from->setFocus(Qt::OtherFocusReason);
            scroller->ensureWidgetVisible(m.from);
            for (const Qt::Key key : m.keys)
                QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EVENTUALLY_EQ(QApplication::focusWidget(), m.to);
            ExpectInView(scroller, m.to);
        }
        ExpectFocusFollowed(&w, page);
    });
}

TEST(OnAnyScreen, EveryControlOfPreferencesCanBeReached)
{
    PrefWorld world;
    auto d = world.Dialog();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // The dialog opens on the Keyboard page; then each page, the Keyboard page again last.
    for (const char* page : {"Keyboard", "General", "Update", "Metro", "Keyboard"}) {
        ShowPage(*d, page);
        // The design size: the toolbar and the page's content, all of it.
        const QSize design = d->findChild<QScrollArea*>("contentScroller")->widget()->size();
        ExpectReachable(d.get(), design, page);
    }
}

TEST(OnAnyScreen, PreferencesKeepTheFocusedControlInView)
{
    PrefWorld world;
    auto d = world.Dialog();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    for (const char* page : {"Keyboard", "General", "Update", "Metro"}) {
        ShowPage(*d, page);
        ExpectFocusFollowed(d.get(), page);
    }
}

// OK and Cancel lie whole in the dialog, and so on the screen, on every page and wherever the
// content is scrolled to: a mouse finds them without scrolling (on 800 x 600 they were below the
// Keyboard page's fold, and past the right edge on the others).
TEST(OnAnyScreen, PreferencesShowOKAndCancelWholeOnEveryPage)
{
    PrefWorld world;
    auto d = world.Dialog();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    auto* scroller = d->findChild<QScrollArea*>("contentScroller");
    ASSERT_NE(scroller, nullptr);
    const QRect area = d->screen()->availableGeometry();
    for (const char* page : {"Keyboard", "General", "Update", "Metro", "Keyboard"}) {
        ShowPage(*d, page);
        EXPECT_TRUE(area.contains(hv::FrameOf(d.get()))) << page << ": " << Text(hv::FrameOf(d.get()));
        for (const bool end : {false, true}) {
            ScrollTo(scroller, end);
            for (const char* name : {"okButton", "cancelButton"}) {
                const auto* button = Child<QPushButton>(d.get(), name);
                const QRect whole(button->mapTo(d.get(), QPoint()), button->size());
                EXPECT_TRUE(button->isVisible()) << page << " " << name;
                EXPECT_EQ(Text(ShownPart(button)), Text(whole))
                    << page << ", content scrolled to its " << (end ? "end" : "start") << ": " << name;
            }
        }
    }
}

// The mode bar stands in the middle of what the user sees, wherever the content is scrolled
// to, and not in the middle of content that a small screen shows only in part.
TEST(OnAnyScreen, TheModeBarStandsInTheMiddleOfTheView)
{
    WithMainWindow([](wMain& w) {
        auto* scroller = w.findChild<QScrollArea*>("contentScroller");
        const QWidget* bar = hv::test::Child<QWidget>(&w, "modeTabs");
        for (const int x : HorizontalStops(scroller)) {
            scroller->horizontalScrollBar()->setValue(x);
            const QRect seen(bar->mapTo(scroller->viewport(), QPoint()), bar->size());
            EXPECT_NEAR(seen.left() + seen.width() / 2.0, scroller->viewport()->width() / 2.0, 2.0)
                << "scrolled to " << x << " of " << scroller->horizontalScrollBar()->maximum();
        }
    });
}

// A combo box the view shows only in part (the content scrolled to its other end), its list
// chosen from with the mouse or closed with Escape: the content stays where it was. Only the
// focus that Tab and the keys move is brought into view (TheMainWindowKeepsTheFocusedControlInView).
TEST(OnAnyScreen, AComboBoxListClosesWithoutMovingTheContent)
{
    WithMainWindow([](wMain& w) {
        auto* scroller = w.findChild<QScrollArea*>("contentScroller");
        QComboBox* box = w.findChild<KeyboardPanel*>()->PMInstrument();
        QAbstractItemView* list = box->view();
        const struct {
            const char* how;
            int row;
        } closes[] = {{"chosen with the mouse", 3}, {"escaped", -1}};
        for (const auto& close : closes) {
            SCOPED_TRACE(close.how);
            scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
            scroller->verticalScrollBar()->setValue(0);
            const QPoint before = scroller->widget()->pos();
            const int chosenBefore = box->currentIndex();
            // Opened with a click on the part in view.
            const QRect boxSeen = QRect(box->mapTo(scroller->viewport(), QPoint()), box->size())
                                      .intersected(scroller->viewport()->rect());
            ASSERT_FALSE(boxSeen.isEmpty());
            QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(scroller->viewport(), boxSeen.center()));
            ASSERT_EVENTUALLY_TRUE(list->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), list);
            if (close.row >= 0) {
                const QPoint item = list->visualRect(list->model()->index(close.row, 0)).center();
                // The list takes no release within the double-click time of its opening.
                ASSERT_EVENTUALLY_TRUE(
                    (QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item), !list->isVisible()));
                EXPECT_EQ(box->currentIndex(), close.row);
            } else {
                QTest::keyClick(list, Qt::Key_Escape);
                ASSERT_EVENTUALLY_TRUE(!list->isVisible());
                EXPECT_EQ(box->currentIndex(), chosenBefore);
            }
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(scroller->widget()->pos(), before);
        }
    });
}

// The custom page's suggestion ("Found in" its scales and chords) wraps inside the view: its box
// lies whole in view wherever the content is scrolled to, and no line needs scrolling sideways.
TEST(OnAnyScreen, TheSuggestionWrapsInTheView)
{
    WithMainWindow([](wMain& w) {
        auto* scroller = w.findChild<QScrollArea*>("contentScroller");
        hv::test::Child<QStackedWidget>(&w, "modePages")->setCurrentIndex(2);
        for (const int degree : {0, 4, 7})
            w.TheDegreePanel()->CBCustom(degree)->setChecked(true);
        w.TheDegreePanel()->CBCustom_Action();
        auto* area = hv::test::Child<QPlainTextEdit>(&w, "suggestedChords");
        ASSERT_TRUE(area->isVisible());
        ASSERT_TRUE(area->toPlainText().contains(QStringLiteral("Lydian")));
        // The box near the content's top: in view whenever the content is scrolled to its top.
        scroller->verticalScrollBar()->setValue(0);
        for (const int x : HorizontalStops(scroller)) {
            SCOPED_TRACE(x);
            scroller->horizontalScrollBar()->setValue(x);
            ExpectInView(scroller, area);
        }
        EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    });
}

} // namespace
