// Draws the main window on chords and scales whose notes are named by their degree (C dim,
// C♯ Locrian, A natural minor) with interval markers, into PNG files for a person to look at:
// scripts/review-pictures.sh runs it; it checks nothing and is not one of the tests.
#include "app/App.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/HVListBox.h"
#include "support/LaunchedApp.h"
#include "support/NamedChild.h"
#include "support/ReviewRun.h"
#include "widgets/GradientTabBar.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QStyle>

#include <cstdio>

namespace {

struct Shot {
    const char* file;
    int tab; // 1 scales, 2 chords
    const char* list;
    int key;
    int row;
};

bool DrawShots(int& argc, char* argv[], const QDir& out)
{
    App app(argc, argv);
    QApplication::setPalette(QApplication::style()->standardPalette());
    hv::test::LaunchedApp launch(app);
    wMain* w = launch.FrontMainWindow();
    if (!launch.Opened() || w == nullptr)
        return false;
    const Shot shots[] = {
        {"c-dim-intervals", 2, "chordList", 0, 20},
        {"c-sharp-locrian-intervals", 1, "scaleList", 1, 18},
        {"a-natural-minor-intervals", 1, "scaleList", 9, 17},
    };
    bool saved = true;
    for (const Shot& s : shots) {
        hv::test::Child<GradientTabBar>(w, "modeTabs")->TabSelected = s.tab;
        w->ModeTabs_Action();
        hv::test::Child<HVListBox>(w, "keyList")->setCurrentRow(s.key);
        hv::test::Child<HVListBox>(w, s.list)->setCurrentRow(s.row);
        hv::test::Child<KeyboardPanel>(w, "keyboardPanel")->RadioButton2()->click();
        QApplication::processEvents();
        saved = w->grab().save(out.filePath(QString::fromLatin1(s.file) + QStringLiteral(".png"))) && saved;
    }
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    hv::test::ReviewRun run(argc, argv, QStringLiteral("review/spelling"));
    const bool saved = DrawShots(run.Argc(), run.Argv(), run.Out());
    std::printf("review pictures of notes named by their degree in %s\n",
                qPrintable(run.Out().absolutePath()));
    return saved ? 0 : 1;
}
