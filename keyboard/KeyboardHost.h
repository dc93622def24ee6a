// What the keyboard view and its panel need of the window that holds them. The main window
// implements it; the keyboard never knows the concrete window class.
#pragma once

#include <QString>

class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;

    // Element i (0 to 11) of the window's note names for its current key: 0 the tonic, each
    // next one a semitone higher, spelled as the key list spells them.
    virtual QString SpelledNoteName(int semitonesAboveTonic) const = 0;
    // True while the window's key list spells with flats.
    virtual bool SpellsWithFlats() const = 0;

    // Told whenever the keyboard's marker plan changes while it draws. With closeVoicing the
    // inversion buttons go off; otherwise the window decides them from the keyboard's degrees,
    // key, octave and layout. The close-voicing check box is enabled exactly when
    // StrToShowCopy holds a degree above 12.
    virtual void VoicingStateChanged(bool closeVoicing, bool copyHasDegreeAboveOctave) = 0;

    // Held note: stop any running one and sound the keyboard's NoteToPlay() with its Instrument()
    // and Velocity() until the mouse is released (KeyBoard::MouseUp).
    virtual void RestartHeldNote() = 0;
    // The play button: start the arpeggio, or stop it when it runs.
    virtual void PlayIt() = 0;
    virtual void StopPlaying() = 0;
    // True while the chords page is shown; GetStringToShow works the degree list out again.
    virtual bool ChordsPageShown() const = 0;
    virtual void GetStringToShow() = 0;
    // The degree panel follows a new marker mode, and forgets its highlight on a layout change.
    virtual void RedrawDegreePanel() = 0;
    virtual void ResetDegreePanelHighlight() = 0;
    // The circle-of-fifths labels follow a new marker mode when that window is open.
    virtual void RefreshCircleOfFifths() = 0;
    // The keyboard's Instrument changed: the MIDI echo player follows the receiving keyboard.
    virtual void KeyboardInstrumentChanged() = 0;
};
