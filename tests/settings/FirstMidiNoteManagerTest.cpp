#include "settings/FirstMidiNoteManager.h"

#include "settings/Prefs.h"

#include <gtest/gtest.h>

namespace {

class FirstMidiNoteManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager.Init(); }
    FirstMidiNoteManager manager;
};

TEST_F(FirstMidiNoteManagerTest, InitBuildsThreeTablesRisingByAnOctave)
{
    const QList<QList<MidiNote>*> tables
        = {&manager.PianoNotes, &manager.MalletNotes, &manager.MalletNotesPianoOrder};
    for (const QList<MidiNote>* table : tables) {
        ASSERT_EQ(table->size(), 5);
        for (int i = 1; i < table->size(); ++i) {
            EXPECT_EQ((*table)[i].Hauteur, (*table)[i - 1].Hauteur + 12);
            EXPECT_EQ((*table)[i].StartingOctave, (*table)[i - 1].StartingOctave + 1);
        }
    }
    EXPECT_EQ(manager.PianoNotes[0], (MidiNote{23, "C0", 0, 0}));
    EXPECT_EQ(manager.MalletNotes[0], (MidiNote{40, "F1", 1, 1}));
    EXPECT_EQ(manager.MalletNotesPianoOrder[4], (MidiNote{83, "C5", 0, 5}));
    for (const MidiNote& f : manager.MalletNotes)
        for (const MidiNote& c : manager.MalletNotesPianoOrder)
            EXPECT_NE(f.Hauteur, c.Hauteur);

    manager.Init();
    EXPECT_EQ(manager.PianoNotes.size(), 5) << "Init replaces the tables, it does not append";
}

struct ComputeCase {
    qint32 piano;
    qint32 vib;
    qint32 pianoOctave;
    qint32 vibOctave;
    bool vibAsPiano;
};

TEST_F(FirstMidiNoteManagerTest, ComputeSettingsDerivesOctavesAndMalletOrder)
{
    // Previous derived values 9, 9, true show which ones a non-matching note leaves alone.
    const ComputeCase cases[] = {
        {35, 40, 1, 1, false}, // factory values
        {23, 59, 0, 3, true}, // mallet C3: piano order, octave 3
        {71, 88, 4, 5, false}, {59, 35, 3, 1, true}, {36, 41, 9, 9, true}, // no row matches either: unchanged
        {47, 41, 2, 9, true}, // piano matches, mallet does not
        {0, 83, 9, 5, true},
    };
    for (const ComputeCase& c : cases) {
        Prefs prefs;
        prefs.HV_PianoStartingOctave = 9;
        prefs.HV_MalletStartingOctave = 9;
        prefs.Pref_MalletDisplayAsAPiano = true;
        prefs.Pref_FirstMidiNote = c.piano;
        prefs.Pref_VibFirstMidiNote = c.vib;
        manager.ComputeSettings(prefs);
        EXPECT_EQ(prefs.HV_PianoStartingOctave, c.pianoOctave) << c.piano;
        EXPECT_EQ(prefs.HV_MalletStartingOctave, c.vibOctave) << c.vib;
        EXPECT_EQ(prefs.Pref_MalletDisplayAsAPiano, c.vibAsPiano) << c.vib;
    }
}

TEST_F(FirstMidiNoteManagerTest, MenusListRowsAndSelectTheStoredNote)
{
    Prefs prefs;
    prefs.Pref_FirstMidiNote = 59;
    prefs.Pref_VibFirstMidiNote = 47;
    const FirstMidiNoteManager::Menu piano = manager.GetPianoNotesMenu(prefs);
    EXPECT_EQ(piano.rows, QStringList({"C0", "C1", "C2", "C3", "C4"}));
    EXPECT_EQ(piano.separatorBefore, -1);
    EXPECT_EQ(piano.selected, 3);

    const FirstMidiNoteManager::Menu mallet = manager.GetMalletNotesMenu(prefs);
    EXPECT_EQ(mallet.rows, QStringList({"F1", "F2", "F3", "F4", "F5", "C1", "C2", "C3", "C4", "C5"}));
    EXPECT_EQ(mallet.separatorBefore, 5);
    EXPECT_EQ(mallet.selected, 6);

    prefs.Pref_FirstMidiNote = 60;
    prefs.Pref_VibFirstMidiNote = 64;
    EXPECT_EQ(manager.GetPianoNotesMenu(prefs).selected, -1);
    EXPECT_EQ(manager.GetMalletNotesMenu(prefs).selected, 2);
}

TEST_F(FirstMidiNoteManagerTest, SettersStoreTheRowNoteAndIgnoreIndicesOutsideThePopup)
{
    const struct {
        int index;
        qint32 expected;
    } vibCases[] = {{0, 40}, {4, 88}, {5, 35}, {9, 83}, {-1, 1}, {10, 1}};
    for (const auto& c : vibCases) {
        Prefs prefs;
        prefs.Pref_VibFirstMidiNote = 1;
        manager.SetMalletNotesMenuRow(prefs, c.index);
        EXPECT_EQ(prefs.Pref_VibFirstMidiNote, c.expected) << c.index;
        EXPECT_FALSE(prefs.Pref_MalletDisplayAsAPiano) << "derived values wait for ComputeSettings";
    }
    const struct {
        int index;
        qint32 expected;
    } pianoCases[] = {{0, 23}, {4, 71}, {-1, 1}, {5, 1}};
    for (const auto& c : pianoCases) {
        Prefs prefs;
        prefs.Pref_FirstMidiNote = 1;
        manager.SetPianoNotesMenuRow(prefs, c.index);
        EXPECT_EQ(prefs.Pref_FirstMidiNote, c.expected) << c.index;
    }
}

TEST(FirstMidiNoteManagerBeforeInit, ComputeChangesNothingButChoicesAreKnown)
{
    const FirstMidiNoteManager empty;
    Prefs prefs;
    prefs.Pref_FirstMidiNote = 35;
    prefs.Pref_VibFirstMidiNote = 35;
    empty.ComputeSettings(prefs);
    EXPECT_EQ(prefs, [] {
        Prefs p;
        p.Pref_FirstMidiNote = 35;
        p.Pref_VibFirstMidiNote = 35;
        return p;
    }());
    EXPECT_TRUE(FirstMidiNoteManager::IsPianoFirstNote(23));
    EXPECT_FALSE(FirstMidiNoteManager::IsPianoFirstNote(83));
    EXPECT_TRUE(FirstMidiNoteManager::IsMalletFirstNote(83));
    EXPECT_TRUE(FirstMidiNoteManager::IsMalletFirstNote(40));
    EXPECT_FALSE(FirstMidiNoteManager::IsMalletFirstNote(23));
}

} // namespace
