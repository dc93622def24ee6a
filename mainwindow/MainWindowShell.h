// What a main window needs of the application beyond its controls: the settings, the sound
// engine, the count of open main windows and the quit. The application implements it
// (AppShell); tests give a small fake, so a window can be driven without the whole launch.
#pragma once

#include <functional>

class MidiNoteSink;
struct Prefs;
class SoundEngine;
class QString;
class QWidget;

namespace hv {
class PrintSession;
}

class MainWindowShell {
public:
    virtual ~MainWindowShell() = default;

    virtual Prefs& prefs() = 0;
    // Null when the application has no sound engine: playback then runs silent.
    virtual SoundEngine* soundEngine() = 0;

    virtual void SetWritePrefWhenQuitting(bool value) = 0;
    // Main windows open, a closing one included until its close is accepted.
    virtual int OpenMainWindowCount() const = 0;
    // Stores the last main window's top and left.
    virtual void WriteWindowPosition(QWidget* window) = 0;
    // Asks the application to quit with status 0; a second request while quitting does nothing.
    virtual void Quit() = 0;
    // Embeds the MIDI device bar at the window's bottom right; MIDI input marks keyboard and
    // echoes with the instrument it reads.
    virtual void ShowMidiDeviceBar(QWidget* window, MidiNoteSink* keyboard, std::function<int()> instrument)
        = 0;

    // Printing: the page setup kept for the session, and the product line of the printout.
    virtual hv::PrintSession& ThePrintSession() = 0;
    virtual QString ProductLine() const = 0;
};
