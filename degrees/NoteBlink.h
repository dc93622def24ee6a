// The blinking of a note chosen by a click on a degree cell, as a pure state machine:
// given the selection's blinking note and the click, what changes.
#pragma once

#include "keyboard/MarkerPlan.h"

namespace hv {

constexpr int kBlinkPeriodMs = 1000;

struct BlinkClick {
    enum class Timer { Unchanged, Start, Stop };

    int blinkingNote = kNoBlinkingNote; // the selection's new blinking note
    int plainCell = -1; // cell to repaint without frame, -1 none
    int framedCell = -1; // cell to draw with the highlight frame, -1 none
    int blinkCell = -1; // new DegreePanel.TheBlinkCell, -1 unchanged
    bool repaintKeyboard = false;
    bool clearKeySelected = false; // the keyboard outlines no key
    Timer timer = Timer::Unchanged;
};

// A click on cell (0-11) while blinkingNote blinks. A cell without a title ignores clicks.
// A blinking value that the arpeggio left outside the twelve cells is brought back into them.
BlinkClick ClickNoteCell(int blinkingNote, int cell, int malletOffset, bool cellHasTitle);

// The cell of a blinking note (for the plain repaint when the blinking stops), -1 for none.
int BlinkCell(int blinkingNote, int malletOffset);

// The cell that carries the played-note frame for the played-cell index, -1 for none.
int PlayedCell(int highlightedCell);

} // namespace hv
