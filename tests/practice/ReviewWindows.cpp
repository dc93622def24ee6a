// Draws every window and dialog (the main window's pages, Practice with its tap pad, Circle with
// its key table, About, the preferences pages, the MIDI source list, a message box) under the
// light palette of the style and under a dark desktop palette, with the window background
// setting on and off, into PNG files for a person to look at: scripts/review-pictures.sh runs
// it; it checks nothing and is not one of the tests.
#include "app/App.h"
#include "support/DarkPalette.h"
#include "support/EveryWindow.h"
#include "support/LaunchedApp.h"
#include "support/ReviewRun.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <cstdio>
#include <memory>

namespace {

// One application with the given palette set before its windows open; every window drawn.
bool DrawWindows(int argc, char* argv[], const QDir& out, const QString& suffix, bool dark,
                 bool withBackground)
{
    App app(argc, argv);
    if (dark)
        QApplication::setPalette(hv::test::DarkDesktopPalette());
    else
        QApplication::setPalette(QApplication::style()->standardPalette());
    hv::test::LaunchedApp launch(app);
    wMain* main = launch.FrontMainWindow();
    if (!launch.Opened() || !main)
        return false;
    app.prefs().Pref_Interface_WithBackGround = withBackground;
    main->Event_ContentsChanged();
    bool saved = true;
    hv::test::VisitEveryWindow(app, *main, [&](const QString& name, QWidget& window) {
        saved = window.grab().save(out.filePath(name + suffix + QStringLiteral(".png"))) && saved;
    });
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    hv::test::ReviewRun run(argc, argv, QStringLiteral("review/windows"));
    const QDir& out = run.Out();
    bool saved = true;
    for (const bool dark : {false, true}) {
        for (const bool withBackground : {true, false}) {
            const QString suffix = QString::fromLatin1(dark ? "-dark" : "-light")
                + QString::fromLatin1(withBackground ? "" : "-no-background");
            saved = DrawWindows(run.Argc(), run.Argv(), out, suffix, dark, withBackground) && saved;
        }
    }
    std::printf("review pictures of every window in light and dark palettes in %s\n",
                qPrintable(out.absolutePath()));
    return saved ? 0 : 1;
}
