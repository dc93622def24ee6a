// The Preferences command: one whole run of the preferences dialog. It quiets the practice
// window and the front main window, keeps what the dialog changes while it is open, fills the
// dialog from the settings and the front keyboard, shows it modally with the menu commands
// that must not run meanwhile switched off, and then applies everything to the settings and
// every main window (OK) or puts back what changed live (any other way out). Nothing is
// written to the settings file here: the settings are saved at quit.
#pragma once

#include "prefs/PrefServices.h"

#include <QList>

#include <functional>

class App;
class MenuBar;
class QWidget;
class WPref;

namespace PrefCycle {

// Where the cycle finds the application's windows and menus.
struct World {
    PrefServices services;
    MenuBar& menuBar;
    std::function<QWidget*()> frontMainWindow; // null when no main window is open
    // Asks the practice window, when open, to stop its metronome and player.
    std::function<void()> stopSounds;
    std::function<QList<QWidget*>()> openWindows;
    // Tells the other open windows (practice, circle of fifths) that OK applied new settings.
    std::function<void()> preferencesApplied;
};

// Shows the dialog modally and returns when it has been hidden or closed.
using ModalShow = std::function<void(WPref&)>;
void ShowModal(WPref& dialog);

// The command; always false, as the menu expects of it.
bool PrefMenu_Action(const World& world, const ModalShow& show = ShowModal);

// Binds "PrefMenu" of the menu bar to the command over the application's windows.
void Bind(App& app);

} // namespace PrefCycle
