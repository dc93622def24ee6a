#include "practice/PracticeCommands.h"

#include "app/App.h"
#include "mainwindow/MenuBar1.h"
#include "practice/WTools.h"

namespace PracticeCommands {

void Bind(App& app)
{
    MenuBar1::Instance().Bind("MenuWinMetro", [&app] {
        MenuWinMetro_Action(app);
        return false;
    });
}

WTools* MenuWinMetro_Action(App& app)
{
    if (app.ToolsOn) {
        auto* open = qobject_cast<WTools*>(app.GetToolsWindow());
        if (open) {
            open->show();
            open->raise();
            open->activateWindow();
        }
        return open;
    }
    auto* w = new WTools(app);
    // Beside the front main window, level with its top; the stored place wins when it lies
    // on a screen.
    if (QWidget* front = app.GetFrontWindow())
        w->move(front->x() + front->frameGeometry().width() + 20, front->y());
    app.SetWindowPosition(w);
    w->show();
    app.ToolsOn = true;
    return w;
}

} // namespace PracticeCommands
