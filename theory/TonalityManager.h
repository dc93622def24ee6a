// Spells the twelve notes of one main window's key. Each main window owns its own manager, so
// windows in different keys or spellings never respell each other; readers that are not tied
// to a window (the circle of fifths) ask the front main window's manager.
#pragma once

#include <array>
#include <string>
#include <vector>

class TonalityManager {
public:
    using NoteNames = std::array<std::string, 12>;

    static constexpr int kSharps = 0;
    static constexpr int kFlats = 1;

    // Sharps, a one-row (empty) spelling table and twelve empty names until the window opens.
    TonalityManager();

    // Fills the spelling table with its 24 rows.
    void Tonality_Init();

    // Switch to flat (sharp) spelling: the names become the key-list names from C and the
    // result is those twelve names, for the caller to refill its key list with, keeping the
    // selected row. The caller then calls ManageTonality with that row (or a selection
    // change does) to publish the current key's names in the new spelling.
    std::vector<std::string> Tonalite_Bemol();
    std::vector<std::string> Tonalite_Diese();

    // Publishes the twelve names of key (root pitch class 0 to 11) in the current spelling;
    // black keys use their flat row in flats mode. Any other key changes nothing.
    // Returns whether names were published, so that the caller redraws an open circle of fifths.
    bool ManageTonality(int key);

    // 0 sharps, 1 flats.
    int KeyListSpelling() const { return alteration_; }

    const std::vector<std::string>& x_TabTonality() const { return table_; }

    // Element i names the note i semitones above the current key's root.
    const NoteNames& x_TabStringToShow() const { return names_; }

    // The name of the note any number of semitones above the root, taken modulo 12.
    const std::string& NoteName(int semitonesAboveRoot) const;

private:
    std::vector<std::string> SetKeyListSpelling(int alteration);

    int alteration_ = kSharps;
    std::vector<std::string> table_;
    NoteNames names_;
};
