// What a main window has chosen to show: the key, the degrees, how they are voiced and where,
// how the keyboard lays them out and titles them. The window owns one SelectionModel; every
// change goes through it, which plans the markers and the voicing state once and tells the
// keyboard, the degree panel and the circle of fifths.
#pragma once

#include "keyboard/MarkerPlan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

namespace hv {

struct Selection {
    int key = 0; // 0 C ... 11 B
    QList<int> degrees; // semitones from 1 = the tonic, as shown (after inversions)
    QList<int> voicingSource; // the list before any inversion
    // By semitones above the tonic: the interval number (1 to 7) the scale or chord row gives
    // that note, which its name and interval marker follow; 0 where none (the custom ticks).
    std::array<int, 12> degreeNumbers{};
    bool closeVoicing = false;
    int octave = 1; // the octave the degrees start in, from 1
    int octaveCount = 2;
    int layout = 0; // 0 piano, 1 mallet percussion
    bool malletPianoOrder = true; // mallet rows from C (true) or from F
    int blinkingNote = kNoBlinkingNote; // semitones above the tonic
    int markerMode = 1; // 1 note names, 2 interval names, 3 order numbers

    bool operator==(const Selection&) const = default;
};

// A stored or shown degree list ("1,5,8") read into numbers; blanks around a piece mean
// nothing, a piece that is no number counts 0, an empty text gives no degrees.
QList<int> DegreesFromText(const QString& text);
// The numbers written back as the stored form.
QString DegreesText(const QList<int>& degrees);

class SelectionModel : public QObject {
    Q_OBJECT

public:
    explicit SelectionModel(QObject* parent = nullptr);

    const Selection& Current() const { return current_; }
    const MarkerPlan& Plan() const { return plan_; }

    // The one way to change the selection: edit applies to a copy; when the copy differs, the
    // markers are planned again and Changed tells the listeners.
    template <typename Edit>
    void Change(Edit&& edit)
    {
        Selection next = current_;
        edit(next);
        Set(next);
    }
    void Set(const Selection& next);

signals:
    void Changed(const hv::Selection& selection, const hv::MarkerPlan& plan);

private:
    Selection current_;
    MarkerPlan plan_;
};

} // namespace hv
