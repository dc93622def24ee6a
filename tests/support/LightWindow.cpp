// The light peer of a launch of the real executable: a plain Qt Widgets main window (a menu bar
// and a line of text, as wide as the program's), started beside it on the same X server under the
// same load and found by the same search, so that the time its window takes tells what the
// machine and the test's X server give any program (tests/support/XSession.h). It never takes
// the focus, which the test's keys follow.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Light peer"));
    window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new QLabel(QStringLiteral("A window and nothing more")));
    window.resize(850, 400);
    window.show();
    return app.exec();
}
