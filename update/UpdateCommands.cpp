#include "update/UpdateCommands.h"

#include "app/AppNotices.h"
#include "app/AppVersion.h"
#include "app/BuildingOptions.h"
#include "app/WindowRegistry.h"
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

std::function<void()> Bind(const Services& app, const QUrl& siteRoot)
{
    if (BuildingOptions::IsRunningFromAppStore())
        return {};
    UpdateCheck::Setup setup;
    setup.siteRoot = siteRoot;
    setup.appVersion = hv::AppVersion();
    setup.prefs = &app.prefs;
    const WindowRegistry* windows = &app.windows;
    setup.frontMessageTimer = [windows]() -> QTimer* {
        auto* front = qobject_cast<wMain*>(windows->FrontOf(hv::WindowKind::Main));
        return front ? &front->UpdateMsgTimer() : nullptr;
    };
    auto* check = new UpdateCheck(std::move(setup), &app.notices);
    // An open update window follows the interface colours as the other windows do.
    Prefs* prefs = &app.prefs;
    QObject::connect(&app.notices, &hv::AppNotices::PreferencesApplied, check, [prefs, check] {
        if (WUpdate2* window = check->Window())
            window->ApplyBackground(prefs->Pref_Interface_WithBackGround,
                                    prefs->Pref_Interface_Window_Background_Color);
    });
    MenuBar::Instance().Bind(QStringLiteral("FileUpdate"), [check] {
        check->TestForUpdate(true);
        return false;
    });
    // The automatic check starts a second after the launch: starting a transfer (the TLS and
    // resolver set-up) takes 3 to 27 ms of the GUI thread, which the window's first frame and a
    // quit right after the launch would wait for.
    return [prefs, check] {
        QTimer::singleShot(kLaunchCheckDelayMs, check, [prefs, check] {
            if (prefs->Pref_AutoUpdate)
                check->TestForUpdate(false);
        });
    };
}

} // namespace UpdateCommands
