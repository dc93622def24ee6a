#include "degrees/NoteBlink.h"

#include "theory/Numbers.h"

namespace hv {

int BlinkCell(int noteToInval, int malletOffset)
{
    return noteToInval == kNoBlink ? -1 : Mod12(noteToInval - malletOffset);
}

int PlayedCell(int rectToInval)
{
    return rectToInval < 0 ? -1 : Mod12(rectToInval);
}

BlinkClick ClickNoteCell(int noteToInval, int cell, int malletOffset, bool cellHasTitle)
{
    BlinkClick r;
    r.noteToInval = noteToInval;
    if (!cellHasTitle || cell < 0 || cell > 11)
        return r;

    if (noteToInval == kNoBlink) {
        r.noteToInval = cell + malletOffset;
        r.framedCell = cell;
    } else if (noteToInval - malletOffset == cell) {
        r.plainCell = cell;
        r.noteToInval = kNoBlink;
    } else {
        r.plainCell = BlinkCell(noteToInval, malletOffset);
        r.repaintKeyboard = true;
        r.noteToInval = cell + malletOffset;
        r.framedCell = cell;
        r.invalRect = cell;
    }

    if (r.noteToInval == kNoBlink) {
        r.timer = BlinkClick::Timer::Stop;
        r.clearKeySelected = true;
        r.repaintKeyboard = true;
    } else {
        r.timer = BlinkClick::Timer::Start;
    }
    return r;
}

} // namespace hv
