#include "widgets/wVoid.h"

#include "platform/Texts.h"

#include <QGuiApplication>
#include <QScreen>

wVoid::wVoid(QWidget* parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The main window's title; the person at the keyboard cannot close, resize or minimise it.
    setWindowTitle(hv::Texts::get("HVStrings.kMainWindowTitle", "Harmovia"));
    setFixedSize(600, 400);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(300, 200));
    }
}
