// What the degree panel needs of the main window that holds it. The main window implements
// it; the panel never knows the concrete window class.
#pragma once

#include <QString>

class KeyBoard;

namespace hv {
class PrintSession;
}

class DegreePanelHost {
public:
    virtual ~DegreePanelHost() = default;

    // The window's keyboard view (its keyboard panel's TheKeyBoard).
    virtual KeyBoard& TheKeyBoard() = 0;
    // The mode page: 0 scales, 1 chords, 2 custom.
    virtual int ModePage() const = 0;
    // RectToInval of the played-cell timer: the cell of the note the arpeggio plays (may be
    // above 11), -1 for none.
    virtual int RectToInval() const = 0;
    // Type of the scale or chord shown: 0 major, 1 minor, anything else neither.
    virtual int GetCanvasNeckRelativeType() const = 0;

    virtual void StopPlaying() = 0;
    // Rebuilds the keyboard's degree list from the ticked custom boxes.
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
