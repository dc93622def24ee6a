#include "update/UpdateCommands.h"

#include "app/App.h"
#include "app/BuildingOptions.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "settings/Prefs.h"
#include "update/UpdateCheck.h"
#include "update/WUpdate2.h"

#include <QTimer>

namespace UpdateCommands {

namespace {
constexpr int kLaunchCheckDelayMs = 1000;
}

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
    // An open update window follows the interface colours as the other windows do.
    QObject::connect(&app.Notices(), &hv::AppNotices::PreferencesApplied, check, [&app, check] {
        if (WUpdate2* window = check->Window())
            window->ApplyBackground(app.prefs().Pref_Interface_WithBackGround,
                                    app.prefs().Pref_Interface_Window_Background_Color);
    });
    MenuBar::Instance().Bind(QStringLiteral("FileUpdate"), [check] {
        check->TestForUpdate(true);
        return false;
    });
    // The automatic check starts a second after the launch: starting a transfer (the TLS and
    // resolver set-up) takes 3 to 27 ms of the GUI thread, which the window's first frame and a
    // quit right after the launch would wait for.
    app.SetLaunchFinished([&app, check] {
        QTimer::singleShot(kLaunchCheckDelayMs, check, [&app, check] {
            if (app.prefs().Pref_AutoUpdate)
                check->TestForUpdate(false);
        });
    });
}

} // namespace UpdateCommands
