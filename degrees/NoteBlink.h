// The blinking of a note chosen by a click on a degree cell, as a pure state machine:
// given the keyboard view's blinking note and the click, what changes.
#pragma once

namespace hv {

constexpr int kNoBlink = -1000; // KeyBoard.NoteToInval when nothing blinks
constexpr int kBlinkPeriodMs = 1000;

// 7 in the mallet layout drawn from F (its first key is an F), else 0.
int MalletOffset(int affichage, bool displayVibAsAPiano);

struct BlinkClick {
    enum class Timer { Unchanged, Start, Stop };

    int noteToInval = kNoBlink; // the new value of KeyBoard.NoteToInval
    int plainCell = -1; // cell to repaint without frame, -1 none
    int framedCell = -1; // cell to draw with the highlight frame, -1 none
    int invalRect = -1; // new MyContainer.TheInvalRect, -1 unchanged
    bool repaintKeyboard = false;
    bool clearKeySelected = false; // KeyBoard.KeySelected = -1
    Timer timer = Timer::Unchanged;
};

// A click on cell (0-11) while noteToInval blinks. A cell without a title ignores clicks.
// A blinking value that the arpeggio left outside the twelve cells is brought back into them.
BlinkClick ClickNoteCell(int noteToInval, int cell, int malletOffset, bool cellHasTitle);

// The cell of a blinking note (for the plain repaint when the blinking stops), -1 for none.
int BlinkCell(int noteToInval, int malletOffset);

// The cell that carries the played-note frame for the played-cell index, -1 for none.
int PlayedCell(int rectToInval);

} // namespace hv
