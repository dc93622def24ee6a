// Binds the update check to the application: the Help menu's "Check for update..." and the
// automatic check a second after the launch when the settings ask for it. A build distributed
// through an application store has neither.
#pragma once

#include <QUrl>

class App;

namespace UpdateCommands {

void Bind(App& app, const QUrl& siteRoot);

} // namespace UpdateCommands
