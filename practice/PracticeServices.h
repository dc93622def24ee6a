// What the practice and circle-of-fifths windows and the Tools commands take from the
// application, handed to them when they are made: the window registry (their kinds, the front
// main window), the window places, the notices every window takes, the settings, and what the
// launch made (the sound, the favourites folder).
#pragma once

#include <QString>

#include <functional>

class SoundServices;
struct Prefs;
class WindowRegistry;

namespace hv {
class AppNotices;
class WindowPlaces;
} // namespace hv

struct PracticeServices {
    WindowRegistry& windows;
    hv::WindowPlaces& places;
    hv::AppNotices& notices;
    Prefs& prefs;
    // The synthesiser, the metronome voice and MIDI input; null until the launch has made them
    // (the windows then run silent).
    std::function<SoundServices*()> sound;
    // The favourites folder's path as the launch made it; asked afresh at each use.
    std::function<QString()> favoritesFolder;
};
