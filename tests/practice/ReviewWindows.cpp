// Draws the main, Practice and Circle windows under the light palette of the style and under a
// dark desktop palette into PNG files for a person to look at: scripts/review-pictures.sh runs
// it; it checks nothing and is not one of the tests.
#include "app/App.h"
#include "mainwindow/MenuBar.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"
#include "support/DarkPalette.h"
#include "support/LaunchedApp.h"
#include "support/NamedChild.h"
#include "support/ReviewRun.h"
#include "support/ShownWindow.h"
#include "widgets/PopArrow.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <cstdio>
#include <memory>

namespace {

bool Save(QWidget* w, const QDir& out, const QString& name)
{
    return w && w->grab().save(out.filePath(name + QStringLiteral(".png")));
}

// One application with the given palette set before its windows open; the three windows drawn.
bool DrawWindows(int argc, char* argv[], const QDir& out, const QString& suffix, bool dark)
{
    App app(argc, argv);
    if (dark)
        QApplication::setPalette(hv::test::DarkDesktopPalette());
    else
        QApplication::setPalette(QApplication::style()->standardPalette());
    hv::test::LaunchedApp launch(app);
    if (!launch.Opened())
        return false;
    wMain* main = launch.FrontMainWindow();
    MenuBar::Instance().Invoke(QStringLiteral("MenuWinMetro"));
    MenuBar::Instance().Invoke(QStringLiteral("MenuWinCircle"));
    QApplication::processEvents();
    bool saved = Save(main, out, QStringLiteral("main-window") + suffix);
    saved = Save(hv::test::ShownWindow<WTools>(), out, QStringLiteral("practice-window") + suffix) && saved;
    WCircle* circle = hv::test::ShownWindow<WCircle>();
    saved = Save(circle, out, QStringLiteral("circle-window") + suffix) && saved;
    if (circle) {
        // The key-signature table unfolded.
        hv::test::Child<PopArrow>(circle, "tableArrow")->PressAt(5, 5);
        saved = Save(circle, out, QStringLiteral("circle-window-table") + suffix) && saved;
    }
    // The window background setting off: the main window follows the desktop's palette.
    if (main) {
        app.prefs().Pref_Interface_WithBackGround = false;
        main->Pref_FromAppToZQ();
        saved = Save(main, out, QStringLiteral("main-window-no-background") + suffix) && saved;
    }
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    hv::test::ReviewRun run(argc, argv, QStringLiteral("review/windows"));
    const QDir& out = run.Out();
    bool saved = DrawWindows(run.Argc(), run.Argv(), out, QStringLiteral("-light"), false);
    saved = DrawWindows(run.Argc(), run.Argv(), out, QStringLiteral("-dark"), true) && saved;
    std::printf("review pictures of the windows in light and dark palettes in %s\n",
                qPrintable(out.absolutePath()));
    return saved ? 0 : 1;
}
