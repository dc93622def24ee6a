/*
 * Decides what a click on a note cell does to the blinking note and returns the changes as a
 * record, touching no widget or timer itself. A note is its cell plus the mallet offset, and Mod12
 * folds notes outside the octave back onto a cell.
 */
#include "degrees/NoteBlink.h"

#include "theory/Numbers.h"

namespace hv {

int BlinkCell(int blinkingNote, int malletOffset)
{
    return blinkingNote == kNoBlinkingNote ? -1 : Mod12(blinkingNote - malletOffset);
}

int PlayedCell(int highlightedCell)
{
    return highlightedCell < 0 ? -1 : Mod12(highlightedCell);
}

BlinkClick ClickNoteCell(int blinkingNote, int cell, int malletOffset, bool cellHasTitle)
{
    BlinkClick r;
    r.blinkingNote = blinkingNote;
    if (!cellHasTitle || cell < 0 || cell > 11)
        return r;

    if (blinkingNote == kNoBlinkingNote) {
        r.blinkingNote = cell + malletOffset;
        r.framedCell = cell;
    } else if (blinkingNote - malletOffset == cell) {
        r.plainCell = cell;
        r.blinkingNote = kNoBlinkingNote;
    } else {
        // A note outside the octave arrives here even from its own cell: with offset 0, note 14
        // and a click on cell 2 give plain cell 2, framed cell 2 and note 2.
        r.plainCell = BlinkCell(blinkingNote, malletOffset);
        r.repaintKeyboard = true;
        r.blinkingNote = cell + malletOffset;
        r.framedCell = cell;
        r.blinkCell = cell;
    }

    if (r.blinkingNote == kNoBlinkingNote) {
        r.timer = BlinkClick::Timer::Stop;
        r.clearKeySelected = true;
        r.repaintKeyboard = true;
    } else {
        r.timer = BlinkClick::Timer::Start;
    }
    return r;
}

} // namespace hv
