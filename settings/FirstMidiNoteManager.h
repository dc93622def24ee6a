// The three fixed tables of first-key choices (piano, mallet from F, mallet in piano order),
// the popup rows built from them, and the octave numbers and mallet order derived from the
// two stored first-key settings.
#pragma once

#include "settings/MidiNote.h"

#include <QList>
#include <QStringList>

struct Prefs;

class FirstMidiNoteManager {
public:
    // Rows of a first-key popup. Indices count rows only: the separator of the mallet
    // popup (before row separatorBefore) takes no index.
    struct Menu {
        QStringList rows;
        int separatorBefore = -1; // -1: no separator
        int selected = -1; // -1: the stored value is in no row; leave the popup as is
    };

    QList<MidiNote> PianoNotes;
    QList<MidiNote> MalletNotes;
    QList<MidiNote> MalletNotesPianoOrder;

    // Sets HV_PianoStartingOctave, HV_MalletStartingOctave and Pref_MalletDisplayAsAPiano from the
    // first-key settings; a value that no row holds leaves its layout's values as they were.
    void ComputeSettings(Prefs& prefs) const;
    // Fills the three tables, five rows each.
    void Init();
    Menu GetPianoNotesMenu(const Prefs& prefs) const;
    // The F rows, a separator, then the C rows (indices 5 to 9).
    Menu GetMalletNotesMenu(const Prefs& prefs) const;
    // Store the first key of a popup row; an index outside the popup changes nothing.
    void SetPianoNotesMenuRow(Prefs& prefs, int index) const;
    void SetMalletNotesMenuRow(Prefs& prefs, int index) const;

    // Whether a stored value is one of the choices, whether or not Init has run.
    static bool IsPianoFirstNote(qint32 note);
    static bool IsMalletFirstNote(qint32 note);
};
