// What the circle-of-fifths labels need of the windows they join, so that the application
// shell can write them without knowing the window classes above it: the circle window shows
// ring texts while it follows the key, and a main window tells the names its key is spelled
// with and the marker text mode of its keyboard.
#pragma once

#include "theory/CircleLabels.h"

#include <array>
#include <string>

class CircleView {
public:
    virtual ~CircleView() = default;
    // The "Follow Tonality" box: while it is off the rings keep what they show.
    virtual bool FollowsTonality() const = 0;
    virtual void ShowRingTexts(const hv::CircleRingTexts& texts) = 0;
};

class CircleKeySource {
public:
    virtual ~CircleKeySource() = default;
    // Element i names the note i semitones above the window's key, in the window's spelling.
    virtual std::array<std::string, 12> CircleKeyNames() const = 0;
    // The window's ♯/♭ choice.
    virtual bool SpellsWithFlats() const = 0;
    // 1 note names, 2 interval names, 3 order numbers.
    virtual int CircleMarkerMode() const = 0;
};
