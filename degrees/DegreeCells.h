// What the degree panel shows, worked out from the window's selection without any widget:
// the twelve cell texts, the note-name row above them and the relative-key line.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace hv {

// Mode pages of the main window.
enum ModePage { kPageScales = 0, kPageChords = 1, kPageCustom = 2 };

// The keyboard's marker text for a value in the given marker text mode
// (1 note names, 2 interval names, 3 order numbers).
using NoteTitleFn = std::function<QString(int value, int mode)>;

// Column 0-11 of a degree-list entry (1 = the tonic). A true modulo, so that a list lowered
// many times by inversions still lands in the twelve cells.
int DegreeColumn(int degree);

// The list as the panel orders it in mode 3: values folded under close voicing (the
// remainder keeps the value's sign), sorted ascending.
std::vector<int> OrderedDegrees(const QList<int>& degrees, bool closeVoicing);

struct DegreeCellsInput {
    int tonic = 0;
    QList<int> degrees;
    int mode = 1;
    bool closeVoicing = false;
    int page = kPageScales;
};

struct DegreeCells {
    std::array<QString, 12> cell; // text of each note cell; empty = blank cell
    std::array<QString, 12> row; // the note-name row above the cells
};

DegreeCells ComputeDegreeCells(const DegreeCellsInput& in, const NoteTitleFn& title);

struct RelativeLine {
    bool captionVisible = true;
    bool textVisible = true;
    QString text;
};

// relativeType: 0 major-type, 1 minor-type, anything else neither.
RelativeLine ComputeRelativeLine(int relativeType, int tonic, int page, const NoteTitleFn& title);

} // namespace hv
