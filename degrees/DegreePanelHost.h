// What the degree panel reads of the main window that holds it. The main window implements
// it; the panel never knows the concrete window class. What the panel asks the window to do
// leaves as the panel's signals.
#pragma once

#include "degrees/DegreeCells.h"

#include <QImage>
#include <QString>

namespace hv {
class PrintSession;
class SelectionModel;
}

class DegreePanelHost {
public:
    virtual ~DegreePanelHost() = default;

    // The window's selection, read for what the panel shows and changed for the blinking note.
    virtual hv::SelectionModel& TheSelection() = 0;
    // The marker titles of the selection in any mode (1 note names, 2 intervals, 3 order).
    virtual hv::NoteTitleFn MarkerTitles() const = 0;
    // The keyboard picture as last drawn (printing).
    virtual QImage KeyboardPicture() const = 0;
    // The mode page: 0 scales, 1 chords, 2 custom.
    virtual int ModePage() const = 0;
    // The highlight timer's cell: the cell of the note the arpeggio plays (may be
    // above 11), -1 for none.
    virtual int HighlightedCell() const = 0;
    // Type of the scale or chord shown: 0 major, 1 minor, anything else neither.
    virtual int GetCanvasNeckRelativeType() const = 0;

    // Texts of the printed header, taken from the window's lists and labels.
    struct PrintTexts {
        QString keyText; // the key list's selected text
        QString scaleText; // the scale list's selected text
        QString chordText; // the chord list's selected text
        QString suggested; // the custom page's suggestion text
        QString productLine; // hv::ProductLine(version, web address)
    };
    virtual PrintTexts PrintHeaderTexts() const = 0;
    // The session's print state (the page setup accepted last), owned by the application.
    virtual hv::PrintSession& ThePrintSession() = 0;
};
