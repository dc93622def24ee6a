// Binds the update check to the application: the Help menu's "Check for update..." and the
// automatic check a second after the launch when the settings ask for it. A build distributed
// through an application store has neither.
#pragma once

#include <QUrl>

#include <functional>

struct Prefs;
class WindowRegistry;

namespace hv {
class AppNotices;
}

namespace UpdateCommands {

// What the commands take from the application.
struct Services {
    Prefs& prefs;
    const WindowRegistry& windows; // the front main window's message timer
    hv::AppNotices& notices; // also owns the check
};

// Binds the menu item; returns what the end of the launch runs (the automatic check), empty
// where there is none.
std::function<void()> Bind(const Services& app, const QUrl& siteRoot);

} // namespace UpdateCommands
