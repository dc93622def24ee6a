#include "update/UpdateCommands.h"

#include "app/App.h"
#include "app/BuildingOptions.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "update/UpdateCheck.h"

namespace UpdateCommands {

void Bind(App& app, const QUrl& siteRoot)
{
    if (BuildingOptions::IsRunningFromAppStore())
        return;
    UpdateCheck::Setup setup;
    setup.siteRoot = siteRoot;
    setup.appVersion = App::GetAppVersion();
    setup.prefs = &app.prefs();
    setup.frontMessageTimer = [&app]() -> QTimer* {
        auto* front = qobject_cast<wMain*>(app.GetFrontWindow());
        return front ? &front->UpdateMsgTimer() : nullptr;
    };
    auto* check = new UpdateCheck(std::move(setup), &app);
    MenuBar::Instance().Bind(QStringLiteral("FileUpdate"), [check] {
        check->TestForUpdate(true);
        return false;
    });
    app.SetLaunchFinished([&app, check] {
        if (app.prefs().Pref_AutoUpdate)
            check->TestForUpdate(false);
    });
}

} // namespace UpdateCommands
