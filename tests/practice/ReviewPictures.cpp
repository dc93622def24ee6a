// Draws the practice window, with its tap pad hidden and shown, into PNG files for a person to
// look at: scripts/review-pictures.sh runs it; it checks nothing and is not one of the tests.
#include "app/App.h"
#include "practice/TapingCanvas.h"
#include "practice/WTools.h"
#include "support/NamedChild.h"
#include "widgets/PopArrow.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window reads the application's settings only; nothing is written to a real home.
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    App app(argc, argv);
    app.prefs().Pref_Interface_Window_Background_Color = hv::RgbColor(0xD3EBFC);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("review/practice");
    QDir().mkpath(folder);
    const QDir out(folder);

    auto* w = new WTools(app.ForPractice());
    w->show();
    bool saved = w->grab().save(out.filePath("practice-window.png"));
    hv::test::Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    hv::test::Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(0);
    hv::test::Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(500);
    saved = w->grab().save(out.filePath("practice-window-tap-pad.png")) && saved;
    delete w; // without closing: there is no settings file to store its place in
    std::printf("review pictures of the practice window in %s\n", qPrintable(out.absolutePath()));
    return saved ? 0 : 1;
}
