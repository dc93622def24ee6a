// The Tools menu's Practice command: opens the practice window beside the front main window
// (or at its stored place), or brings the open one to the front.
#pragma once

class App;
class WTools;

namespace PracticeCommands {

// Binds the command to the menu item "MenuWinMetro".
void Bind(App& app);

// The command itself; returns the practice window now open (null only if none could be made).
WTools* MenuWinMetro_Action(App& app);

} // namespace PracticeCommands
