/*
 * Checks the blinking of a note on the panel as a plain state change. ClickNoteCell takes the note
 * now blinking, the clicked cell and the mallet offset, and returns the next note with what the
 * caller has to redraw and whether to start or stop the timer. BlinkCell turns a note back into
 * its cell, and a cell of -1 stands for none.
 */
#include "degrees/NoteBlink.h"

#include <gtest/gtest.h>

using namespace hv;
using Timer = BlinkClick::Timer;

TEST(NoteBlink, ClickTransitions)
{
    // The note is the cell plus the offset: cell 4 with 7 gives 11, and a click on cell 2 then
    // frees cell 11 - 7 = 4. Notes outside the octave wrap, so 14 frees cell 2 and -5 frees cell
    // 7. Notes are compared, not cells: in "layout changed since", note 4 with offset 7 falls in
    // the clicked cell 9, but the click means note 16, so the blinking starts anew instead of
    // stopping.
    struct Case {
        const char* what;
        int blinkingNote, cell, mallet;
        bool hasTitle;
        int newNote, plain, framed, blinkCell;
        bool repaintKeyboard, clearKeySelected;
        Timer timer;
    } cases[] = {
        {"cell without title", kNoBlinkingNote, 4, 0, false, kNoBlinkingNote, -1, -1, -1, false, false,
         Timer::Unchanged},
        {"first click", kNoBlinkingNote, 4, 0, true, 4, -1, 4, -1, false, false, Timer::Start},
        {"first click, mallet from F", kNoBlinkingNote, 4, 7, true, 11, -1, 4, -1, false, false,
         Timer::Start},
        {"same cell again", 4, 4, 0, true, kNoBlinkingNote, 4, -1, -1, true, true, Timer::Stop},
        {"same cell again, mallet from F", 11, 4, 7, true, kNoBlinkingNote, 4, -1, -1, true, true,
         Timer::Stop},
        {"another cell", 4, 2, 0, true, 2, 4, 2, 2, true, false, Timer::Start},
        {"another cell, mallet from F", 11, 2, 7, true, 9, 4, 2, 2, true, false, Timer::Start},
        // The arpeggio can leave a note above the octave or below the key.
        {"arpeggio above the octave", 14, 5, 0, true, 5, 2, 5, 5, true, false, Timer::Start},
        {"arpeggio below the key", -5, 5, 0, true, 5, 7, 5, 5, true, false, Timer::Start},
        {"layout changed since", 4, 9, 7, true, 16, 9, 9, 9, true, false, Timer::Start},
        {"cell out of range", kNoBlinkingNote, 12, 0, true, kNoBlinkingNote, -1, -1, -1, false, false,
         Timer::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BlinkClick r = ClickNoteCell(c.blinkingNote, c.cell, c.mallet, c.hasTitle);
        EXPECT_EQ(r.blinkingNote, c.newNote);
        EXPECT_EQ(r.plainCell, c.plain);
        EXPECT_EQ(r.framedCell, c.framed);
        EXPECT_EQ(r.blinkCell, c.blinkCell);
        EXPECT_EQ(r.repaintKeyboard, c.repaintKeyboard);
        EXPECT_EQ(r.clearKeySelected, c.clearKeySelected);
        EXPECT_EQ(r.timer, c.timer);
    }
}

TEST(NoteBlink, OffsetsAndCells)
{
    EXPECT_EQ(MalletOffset(0, false), 0);
    EXPECT_EQ(MalletOffset(1, false), 7);
    EXPECT_EQ(MalletOffset(1, true), 0);

    EXPECT_EQ(BlinkCell(kNoBlinkingNote, 0), -1);
    EXPECT_EQ(BlinkCell(11, 7), 4);
    EXPECT_EQ(BlinkCell(-3, 0), 9);

    // Here -1 means that no note is played and must not wrap to 11, unlike the -3 above, which is
    // a real note below the key.
    EXPECT_EQ(PlayedCell(-1), -1);
    EXPECT_EQ(PlayedCell(14), 2);
    EXPECT_EQ(PlayedCell(11), 11);
}
