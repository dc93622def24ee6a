/*
 * Turns the two stored first-key settings into popup rows, octave numbers and the mallet order,
 * and turns a chosen row back into a stored key. Init copies the constant tables into the lists
 * that the popups, the setters and ComputeSettings search, so it has to run first: with empty
 * lists no key is found and no setting changes. The setters store the first key alone, so the
 * derived fields keep their old values until ComputeSettings runs again.
 */
#include "settings/FirstMidiNoteManager.h"

#include "settings/Prefs.h"

#include <algorithm>
#include <array>

namespace {

struct Choice {
    const char* name;
    qint32 note;
    qint32 octave;
};

// Each note is one below the pitch its label names, because key n sounds note + n and keys count
// from 1: C3 stores 59, so key 1 sounds 60.
constexpr std::array<Choice, 5> kPiano
    = {{{"C0", 23, 0}, {"C1", 35, 1}, {"C2", 47, 2}, {"C3", 59, 3}, {"C4", 71, 4}}};
// No note here occurs in kMalletC, so a stored mallet key identifies both its row and its order.
constexpr std::array<Choice, 5> kMalletF
    = {{{"F1", 40, 1}, {"F2", 52, 2}, {"F3", 64, 3}, {"F4", 76, 4}, {"F5", 88, 5}}};
constexpr std::array<Choice, 5> kMalletC
    = {{{"C1", 35, 1}, {"C2", 47, 2}, {"C3", 59, 3}, {"C4", 71, 4}, {"C5", 83, 5}}};

QList<MidiNote> MakeTable(const std::array<Choice, 5>& choices, qint32 typeOfDisplay)
{
    QList<MidiNote> table;
    for (const Choice& c : choices)
        table.append(MidiNote{c.note, QString::fromLatin1(c.name), typeOfDisplay, c.octave});
    return table;
}

// The pointer refers into the table itself and is valid only while that list is unchanged; null
// means no row holds the note.
const MidiNote* FindNote(const QList<MidiNote>& table, qint32 note)
{
    const auto it
        = std::find_if(table.begin(), table.end(), [note](const MidiNote& n) { return n.Hauteur == note; });
    return it == table.end() ? nullptr : &*it;
}

bool InChoices(const std::array<Choice, 5>& choices, qint32 note)
{
    return std::any_of(choices.begin(), choices.end(), [note](const Choice& c) { return c.note == note; });
}

} // namespace

void FirstMidiNoteManager::Init()
{
    // Each list is replaced, so a second call does not double the rows.
    PianoNotes = MakeTable(kPiano, 0);
    MalletNotes = MakeTable(kMalletF, 1);
    MalletNotesPianoOrder = MakeTable(kMalletC, 0);
}

void FirstMidiNoteManager::ComputeSettings(Prefs& prefs) const
{
    if (const MidiNote* piano = FindNote(PianoNotes, prefs.Pref_FirstMidiNote))
        prefs.HV_PianoStartingOctave = piano->StartingOctave;

    // The table that holds the key decides the order: 59 is found here and gives octave 3 in piano
    // order, while 64 is found only in the F table and gives octave 3 starting on F.
    if (const MidiNote* asPiano = FindNote(MalletNotesPianoOrder, prefs.Pref_VibFirstMidiNote)) {
        prefs.HV_MalletStartingOctave = asPiano->StartingOctave;
        prefs.Pref_MalletDisplayAsAPiano = true;
    } else if (const MidiNote* fromF = FindNote(MalletNotes, prefs.Pref_VibFirstMidiNote)) {
        prefs.HV_MalletStartingOctave = fromF->StartingOctave;
        prefs.Pref_MalletDisplayAsAPiano = false;
    }
}

FirstMidiNoteManager::Menu FirstMidiNoteManager::GetPianoNotesMenu(const Prefs& prefs) const
{
    Menu menu;
    for (int i = 0; i < PianoNotes.size(); ++i) {
        menu.rows.append(PianoNotes[i].Nom);
        if (PianoNotes[i].Hauteur == prefs.Pref_FirstMidiNote)
            menu.selected = i;
    }
    return menu;
}

FirstMidiNoteManager::Menu FirstMidiNoteManager::GetMalletNotesMenu(const Prefs& prefs) const
{
    Menu menu;
    int inF = -1;
    int inC = -1;
    for (int i = 0; i < MalletNotes.size(); ++i) {
        menu.rows.append(MalletNotes[i].Nom);
        if (MalletNotes[i].Hauteur == prefs.Pref_VibFirstMidiNote)
            inF = i;
    }
    // Also the index of the first C row, which is why it is added to inC below: a stored 59 is at
    // k = 2 and selects row 5 + 2 = 7.
    menu.separatorBefore = static_cast<int>(MalletNotes.size());
    for (int k = 0; k < MalletNotesPianoOrder.size(); ++k) {
        menu.rows.append(MalletNotesPianoOrder[k].Nom);
        if (MalletNotesPianoOrder[k].Hauteur == prefs.Pref_VibFirstMidiNote)
            inC = k;
    }
    if (inF >= 0)
        menu.selected = inF;
    else if (inC >= 0)
        menu.selected = menu.separatorBefore + inC;
    return menu;
}

void FirstMidiNoteManager::SetPianoNotesMenuRow(Prefs& prefs, int index) const
{
    if (index >= 0 && index < PianoNotes.size())
        prefs.Pref_FirstMidiNote = PianoNotes[index].Hauteur;
}

void FirstMidiNoteManager::SetMalletNotesMenuRow(Prefs& prefs, int index) const
{
    const int fCount = static_cast<int>(MalletNotes.size());
    // Reverses the popup's numbering: row 7 is past the five F rows, so 7 - 5 = 2 picks C3 and
    // stores 59. Row 10 gives 5, which is outside the C table, and a negative index fails both
    // tests.
    if (index >= 0 && index < fCount)
        prefs.Pref_VibFirstMidiNote = MalletNotes[index].Hauteur;
    else if (index >= fCount && index - fCount < MalletNotesPianoOrder.size())
        prefs.Pref_VibFirstMidiNote = MalletNotesPianoOrder[index - fCount].Hauteur;
}

bool FirstMidiNoteManager::IsPianoFirstNote(qint32 note)
{
    return InChoices(kPiano, note);
}

bool FirstMidiNoteManager::IsMalletFirstNote(qint32 note)
{
    // Both orders share one setting, so either table will do: 40 and 35 pass, but 23, a piano
    // choice, does not.
    return InChoices(kMalletF, note) || InChoices(kMalletC, note);
}
