// The custom page's note list and the text of the chords and scales that contain it.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace hv {

// The degree strings "1" to "12" of the ticked boxes, in ascending box order.
QStringList CustomNoteList(const std::array<bool, 12>& ticked);

struct Suggestion {
    bool visible = false; // caption and text label shown
    QString text;
};

// A line is shown only for three names or more and two ticked notes or more.
Suggestion SuggestionFor(int noteCount, const QStringList& chords, const QStringList& scales);

// The ticked notes searched in the chord and scale tables, and the suggestion they give.
struct CustomSearch {
    QStringList notes;
    QStringList chords; // every chord found, also when none is shown
    QStringList scales;
    Suggestion suggestion;
};
CustomSearch SearchCustomNotes(const std::array<bool, 12>& ticked);

} // namespace hv
