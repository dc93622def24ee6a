// The keyboard redraws only the columns of keys whose state changed (a MIDI note, a click,
// the blink) over its last picture; the result must be, pixel for pixel, what a full paint of
// the same state draws.
#include "BoardPaint.h"
#include "TestHost.h"

#include "keyboard/KeyBoard.h"
#include "settings/Prefs.h"
#include "widgets/WoodLoader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the same steps on two keyboards built from one Case and compares their pictures after every
// step. One keyboard keeps its last picture and updates it, while the other is given its look
// again before painting, which makes it draw everything. Both receive the same events and are
// painted equally often, so a difference can come only from the partial redraw. The steps build on
// each other, so their order matters.
struct Case {
    const char* name;
    int layout;
    bool malletPianoOrder;
    int woodOrColour;
    int octaves;
    qreal ratio;
};

struct Board {
    explicit Board(const Case& c) : board(prefs), shown(board)
    {
        hv::ResetDisplayAndSoundSettings(prefs);
        prefs.Pref_HVBackGroundColor = hv::RgbColor(0xE6E6E6);
        prefs.Pref_VibHVKeyColor = hv::RgbColor(0xFFFFFF);
        prefs.Pref_VibKeyUseWoodOrColor = c.woodOrColour;
        prefs.Pref_VibHVKeyWood = 6;
        prefs.Pref_MalletDisplayAsAPiano = c.malletPianoOrder;
        board.resize(810, 200);
        // The look is kept as a member because the test passes the same one to SetLook again to
        // force a full paint.
        look.TabColor = prefs.Pref_TabColor;
        board.SetLook(look);
        shown.Octaves(c.octaves);
        shown.Layout(c.layout);
        shown.PianoOrder(c.malletPianoOrder);
        board.SetDrawingOn(true);
        shown.Degrees(QStringLiteral("1,3,5,6,8,10,12,14,15"));
        shown.Blink(4);
    }

    // The key numbered n sounds this note plus n, and the two layouts take their first note from
    // different settings.
    int FirstNote() const
    {
        return shown.model.Current().layout == 0 ? prefs.Pref_FirstMidiNote : prefs.Pref_VibFirstMidiNote;
    }

    Prefs prefs;
    KeyboardLook look;
    KeyBoard board;
    TestSelection shown;
};

} // namespace

TEST(KeyboardRepaint, ChangedKeysRedrawnAloneMatchAFullPaint)
{
    // Comes before the boards are built, as one case paints its keys in wood.
    WoodLoader::Init();
    const Case cases[] = {
        {"piano", 0, true, 1, 2, 1.0},
        {"piano", 0, true, 1, 5, 2.0},
        {"mallet in F order, wood", 1, false, 0, 5, 1.0},
        {"mallet in C order", 1, true, 1, 2, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh boards for each case, so no picture or held key carries over from the case before.
        Board changed(c);
        Board whole(c);
        const int first = changed.FirstNote();
        // The first two steps change nothing themselves and just paint again. Keys pressed later
        // stay down across steps: first + 3 goes up in its own step, while first + 2 and first + 5
        // are held through the click until the last one.
        const std::pair<const char*, std::function<void(KeyBoard&)>> steps[] = {
            {"first paint", [](KeyBoard&) {}},
            {"blink", [](KeyBoard&) {}},
            {"white key down",
             [&](KeyBoard& k) {
                 k.HandleMidiEvent({true, first + 3, 100, 0});
             }},
            {"black key down",
             [&](KeyBoard& k) {
                 k.HandleMidiEvent({true, first + 2, 100, 0});
             }},
            {"marked key down",
             [&](KeyBoard& k) {
                 k.HandleMidiEvent({true, first + 5, 100, 0});
             }},
            {"white key up",
             [&](KeyBoard& k) {
                 k.HandleMidiEvent({false, first + 3, 0, 0});
             }},
            {"click",
             [](KeyBoard& k) { k.ClickKey(k.Shown().geometry.TabWhiteKeysPos[3] + 4, k.height() - 30); }},
            {"all up",
             [&](KeyBoard& k) {
                 k.HandleMidiEvent({false, first + 2, 0, 0});
                 k.HandleMidiEvent({false, first + 5, 0, 0});
             }},
        };
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            step(changed.board);
            step(whole.board);
            PaintBoard(changed.board, c.ratio);
            // The same state, every marker and key drawn again.
            whole.board.SetLook(whole.look);
            PaintBoard(whole.board, c.ratio);
            // Stops at the first difference, because later pictures are drawn over this one and
            // would repeat the same error.
            ASSERT_TRUE(changed.board.OffPic() == whole.board.OffPic());
        }
    }
}
