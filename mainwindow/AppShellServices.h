// What the main windows' shell takes from the application when it is made: the settings, the
// window registry and places, and functions for what the application does or makes later.
#pragma once

#include <functional>

class SoundServices;
struct Prefs;
class WindowRegistry;

namespace hv {
class WindowPlaces;
}

struct AppShellServices {
    Prefs& prefs;
    WindowRegistry& windows;
    hv::WindowPlaces& places;
    // The synthesiser, the metronome voice and MIDI input; null until the launch has made them.
    std::function<SoundServices*()> sound;
    // Whether the quit writes the settings.
    std::function<void(bool)> writePrefWhenQuitting;
    // File > New: a new main window, placed and shown by the application.
    std::function<void()> openNewMainWindow;
};
