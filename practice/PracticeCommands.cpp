#include "practice/PracticeCommands.h"

#include "app/App.h"
#include "mainwindow/MenuBar1.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"

namespace {

void BringToFront(QWidget* open)
{
    open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
    open->show();
    open->raise();
    open->activateWindow();
}

// Beside the front main window, level with its top; the stored place wins when it lies on a
// screen.
void PlaceAndShow(App& app, QWidget* w, const QWidget* front)
{
    if (front)
        w->move(front->x() + front->frameGeometry().width() + 20, front->y());
    app.SetWindowPosition(w);
    w->show();
}

} // namespace

namespace PracticeCommands {

void Bind(App& app)
{
    MenuBar1& bar = MenuBar1::Instance();
    bar.Bind("MenuWinMetro", [&app] {
        MenuWinMetro_Action(app);
        return false;
    });
    bar.Bind("MenuWinCircle", [&app] {
        MenuWinCircle_Action(app);
        return false;
    });
}

WTools* MenuWinMetro_Action(App& app)
{
    if (app.ToolsOn) {
        auto* open = qobject_cast<WTools*>(app.GetToolsWindow());
        if (open)
            BringToFront(open);
        return open;
    }
    auto* w = new WTools(app);
    PlaceAndShow(app, w, app.GetFrontWindow());
    app.ToolsOn = true;
    return w;
}

WCircle* MenuWinCircle_Action(App& app)
{
    if (app.CircleOn) {
        auto* open = qobject_cast<WCircle*>(app.GetCircleWindow());
        if (open)
            BringToFront(open);
        return open;
    }
    const QWidget* front = app.GetFrontWindow();
    if (!front)
        return nullptr;
    // Set first: the window fills its rings while it opens, which needs the flag.
    app.CircleOn = true;
    auto* w = new WCircle(app);
    PlaceAndShow(app, w, front);
    return w;
}

} // namespace PracticeCommands
