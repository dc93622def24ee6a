// The menu commands that act on the application's windows: New, Close, Copy, Print, About,
// Help and Quit. They are bound by item name to the shared menu bar once at start-up; the
// practice, circle-of-fifths, preferences and update commands are bound by their own
// subsystems to the same bar.
#pragma once

#include <functional>

class AppShell;
class QString;
class QUrl;

namespace MenuCommands {

// Binds FileNew, AboutMenu, the Edit items, FichierImprimer, Help, FileClose and FileQuit.
void Bind(AppShell& shell);

bool FileNew_Action(AppShell& shell);
bool AboutMenu_Action(AppShell& shell);
bool EditCopyMenu_Action(AppShell& shell);
bool FichierImprimer_Action(AppShell& shell);
// Opens the manual in the browser; when none can be started, says so with the address.
bool Help_Action(const std::function<bool(const QUrl&)>& openUrl = {});
// Undo (captioned "Cancel"), Cut, Paste, Clear and Select All act on the focused text field;
// Copy too, and copies the focused main window's keyboard picture when no text field has the
// focus.
bool EditField_Action(const QString& itemName);
// Enables each Edit item (Copy aside) exactly when it can act on the focused control.
void UpdateEditItems();
bool FileClose_Action(AppShell& shell);
bool FileQuit_Action(AppShell& shell);

} // namespace MenuCommands
