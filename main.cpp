// Harmovia entry point: hands control to the application object.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Harmovia");
    window.resize(850, 590);
    window.show();
    return app.exec();
}
