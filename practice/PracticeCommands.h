// The Tools menu's commands: Practice and Circle open their window beside the front main window
// (or at its stored place), or bring the open one to the front.
#pragma once

#include "practice/PracticeServices.h"

class WCircle;
class WTools;

namespace PracticeCommands {

// Binds the commands to the menu items "MenuWinMetro" and "MenuWinCircle".
void Bind(const PracticeServices& services);

// The Practice command; returns the practice window now open (null only if none could be made).
WTools* MenuWinMetro_Action(const PracticeServices& services);

// The Circle command; returns the circle-of-fifths window now open, null when no main window
// is open (the circle follows a main window's key, so without one nothing opens).
WCircle* MenuWinCircle_Action(const PracticeServices& services);

} // namespace PracticeCommands
