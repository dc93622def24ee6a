/*
 * Turns the twelve ticks into degree strings, hands these to the chord and scale searches, and
 * words the names found as a suggestion. SearchCustomNotes runs the steps in that order and
 * returns the intermediate lists as well, since a caller may want the chords even when no
 * suggestion is shown.
 */
#include "degrees/CustomSuggestions.h"

#include "degrees/DegreeTexts.h"
#include "theory/ChordScaleSearch.h"

namespace hv {

QStringList CustomNoteList(const std::array<bool, 12>& ticked)
{
    QStringList notes;
    for (int i = 0; i < 12; ++i) {
        // Box indexes start at 0 and degrees at 1: ticks at 0, 4 and 7 give "1", "5", "8".
        if (ticked[i])
            notes.append(QString::number(i + 1));
    }
    return notes;
}

Suggestion SuggestionFor(int noteCount, const QStringList& chords, const QStringList& scales)
{
    static const QString kSeparator = QStringLiteral(" , ");
    static const QString kColon = QStringLiteral(" : ");
    Suggestion s;
    if (noteCount < 2)
        return s;
    if (chords.size() >= 3) {
        s.visible = true;
        s.text = Strings::PChords() + kColon + chords.join(kSeparator) + QStringLiteral("\n\n");
    }
    if (scales.size() >= 3) {
        s.visible = true;
        // Appended, so it follows the chord line if there is one; three scales but only two chords
        // give the scale line alone.
        s.text += Strings::PScales() + kColon + scales.join(kSeparator) + QStringLiteral("\n");
    }
    return s;
}

CustomSearch SearchCustomNotes(const std::array<bool, 12>& ticked)
{
    CustomSearch r;
    r.notes = CustomNoteList(ticked);
    std::vector<std::string> notes;
    for (const QString& n : r.notes)
        notes.push_back(n.toStdString());
    auto toQt = [](const std::vector<std::string>& names) {
        QStringList l;
        for (const std::string& n : names)
            l.append(QString::fromStdString(n));
        return l;
    };
    r.chords = toQt(Commun::Chord_from_Notes(notes));
    r.scales = toQt(Commun::Scale_from_Notes(notes));
    r.suggestion = SuggestionFor(r.notes.size(), r.chords, r.scales);
    return r;
}

} // namespace hv
