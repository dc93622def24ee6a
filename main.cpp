// Harmovia entry point: hands control to the application object, which opens its first main
// window through the main windows' shell; the menu commands are bound before the launch.
#include "app/App.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/wMain.h"
#include "practice/PracticeCommands.h"
#include "prefs/PrefCycle.h"
#include "update/UpdateCommands.h"
#include "update/UpdateSiteRoot.h"

int main(int argc, char* argv[])
{
    App app(argc, argv);
    AppShell shell(app);
    MenuCommands::Bind(shell);
    PracticeCommands::Bind(app);
    PrefCycle::Bind(app);
    UpdateCommands::Bind(app, UpdateSiteRoot());
    app.SetMainWindowFactory([&shell](App&) { return shell.NewMainWindow(); });
    return app.Run();
}
