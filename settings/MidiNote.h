// One row of a first-key table: the note the first-key setting takes when the row is chosen.
#pragma once

#include <QString>
#include <QtGlobal>

class MidiNote {
public:
    qint32 Hauteur = 0; // stored first-key value; key n sounds Hauteur + n
    QString Nom; // the row's label ("C3": MIDI note 60 is C3)
    qint32 TypeOfDisplay = 0; // 0 piano order starting on C, 1 mallet bars starting on F
    qint32 StartingOctave = 0; // octave number of the lowest octave

    bool operator==(const MidiNote&) const = default;
};
