// The main window and Preferences on the test's screen, whatever its size (CTest runs these
// on the 1600 x 1200 test screen and again on 800 x 600 and 1024 x 600 screens): each lies within
// the screen's available area, every control it holds can be scrolled into view, and where the
// screen has room it shows at its design size with nothing to scroll.
#include "PrefTestSupport.h"

#include "../mainwindow/FakeShell.h"
#include "mainwindow/wMain.h"
#include "platform/GeneralUtilities.h"
#include "prefs/PageHeights.h"
#include "support/Eventually.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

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
    const QRect inside = scroller->viewport()->rect();
    const QList<QWidget*> controls = Controls(scroller->widget(), window);
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* c : controls) {
        scroller->ensureWidgetVisible(c, 0, 0);
        const QRect at(c->mapTo(scroller->viewport(), QPoint()), c->size());
        const QSize seen = at.intersected(inside).size();
        EXPECT_EQ(seen, c->size().boundedTo(inside.size()))
            << c->metaObject()->className() << " " << c->objectName().toStdString() << " at " << Text(at)
            << " in " << Text(inside);
    }
}

TEST(OnAnyScreen, EveryControlOfTheMainWindowCanBeReached)
{
    FakeShell shell;
    shell.count = 1;
    wMain w(shell);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize design(wMain::kWidth, wMain::kHeight + w.menuBar()->height());
    auto* pages = hv::test::Child<QStackedWidget>(&w, "modePages");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        ExpectReachable(&w, design, QStringLiteral("mode page %1").arg(page).toUtf8().constData());
    }
}

TEST(OnAnyScreen, EveryControlOfPreferencesCanBeReached)
{
    PrefWorld world;
    auto d = world.Dialog();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // The dialog opens on the Keyboard page; then each page, the Keyboard page again last.
    for (const char* page : {"Keyboard", "General", "Update", "Metro", "Keyboard"}) {
        d->MyToolbarPref_Action(QString::fromLatin1(page));
        // The height bounce, run to its end.
        for (int tick = 0; tick < hv::kBounceTicks && d->Inside().bounceTimer.isActive(); ++tick)
            d->Timer1_Action();
        // The design size: the toolbar and the page's content, all of it.
        const QSize design = d->findChild<QScrollArea*>("contentScroller")->widget()->size();
        ExpectReachable(d.get(), design, page);
    }
}

} // namespace
