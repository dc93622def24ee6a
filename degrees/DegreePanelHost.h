// What the degree panel needs of the main window that holds it. The main window implements
// it; the panel never knows the concrete window class.
#pragma once

#include "degrees/DegreeCells.h"

#include <QColor>
#include <QImage>
#include <QList>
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
    // The keyboard's degree colours (entries 1 to 12) and one of them chosen anew.
    virtual QList<QColor> DegreeColours() const = 0;
    virtual void SetDegreeColour(int degree, const QColor& colour) = 0;
    // The keyboard picture as last drawn (printing), and a repaint for the blink's next phase.
    virtual QImage KeyboardPicture() const = 0;
    virtual void RepaintKeyboard() = 0;
    // The mode page: 0 scales, 1 chords, 2 custom.
    virtual int ModePage() const = 0;
    // RectToInval of the played-cell timer: the cell of the note the arpeggio plays (may be
    // above 11), -1 for none.
    virtual int RectToInval() const = 0;
    // Type of the scale or chord shown: 0 major, 1 minor, anything else neither.
    virtual int GetCanvasNeckRelativeType() const = 0;

    virtual void StopPlaying() = 0;
    // Rebuilds the selection's degree list from the ticked custom boxes.
    virtual void CustumGetStrToShow() = 0;
    // The custom page's "Found in" caption and the suggestion text beside it.
    virtual void ShowSuggestedChords(bool visible, const QString& text) = 0;
    // Copies the window's settings, the degree colours among them, into the settings object.
    virtual void Pref_FromZQToApp() = 0;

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
