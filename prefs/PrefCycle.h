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

class FirstMidiNoteManager;
class MenuBar;
class QWidget;
class SoundServices;
class WindowRegistry;
class WPref;

namespace hv {
class AppNotices;
}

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

// What the command takes from the application, read afresh at each run.
struct AppServices {
    Prefs& prefs;
    WindowRegistry& windows;
    hv::AppNotices& notices;
    // Null until the launch has made them: the command then does nothing.
    std::function<const FirstMidiNoteManager*()> firstNotes;
    // Null when the application has no sound: the dialog has no metronome voice then.
    std::function<SoundServices*()> sound;
};

// Binds "PrefMenu" of the menu bar to the command over the application's windows.
void Bind(const AppServices& app);

} // namespace PrefCycle
