// The menu commands that act on the application's windows: New, Close, Copy, Print, About,
// Help and Quit. They are bound by item name to the shared menu bar once at start-up; the
// practice, circle-of-fifths, preferences and update commands are bound by their own
// subsystems to the same bar.
#pragma once

class AppShell;

namespace MenuCommands {

// Binds FileNew, AboutMenu, EditCopyMenu, FichierImprimer, Help, FileClose and FileQuit.
void Bind(AppShell& shell);

bool FileNew_Action(AppShell& shell);
bool AboutMenu_Action(AppShell& shell);
bool EditCopyMenu_Action(AppShell& shell);
bool FichierImprimer_Action(AppShell& shell);
bool Help_Action();
bool FileClose_Action(AppShell& shell);
bool FileQuit_Action(AppShell& shell);

} // namespace MenuCommands
