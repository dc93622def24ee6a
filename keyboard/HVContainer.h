// The keyboard panel: the drawn keyboard under a strip of controls (instrument, octave count,
// selected octave, MIDI note of the pressed key, layout, play button, velocity, marker text).
// It passes the user's choices on to the keyboard, the settings and the window (KeyboardHost),
// and has the window sound a pressed key while the mouse button is held.
#pragma once

#include "platform/GeneralUtilities.h"

class KeyBoard;
class KeyboardHost;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class SliderContainer;
struct Prefs;

class HVContainer : public ContainerControl {
    Q_OBJECT

public:
    explicit HVContainer(Prefs& prefs, QWidget* parent = nullptr);

    // The window that holds the panel; also handed to the keyboard.
    void SetHost(KeyboardHost* host);

    KeyBoard* TheKeyBoard() const { return mKeyBoard; }
    QLabel* MidiNote() const { return mMidiNote; }
    QComboBox* PMOctave() const { return mPMOctave; }
    QComboBox* PMInstrument() const { return mPMInstrument; }
    QRadioButton* RadioButton1() const { return mRadioButton1; }
    QRadioButton* RadioButton2() const { return mRadioButton2; }
    QRadioButton* RadioButton3() const { return mRadioButton3; }
    QToolButton* PlayButton() const { return mPlayButton; }
    QToolButton* LButton() const { return mLButton; }
    QToolButton* RButton() const { return mRButton; }
    QLabel* LOctaveSelected() const { return mLOctaveSelected; }
    SliderContainer* SliderContainer1() const { return mSliderContainer1; }
    QComboBox* PopupMenu1() const { return mPopupMenu1; }

    // Enables the octave buttons from the keyboard's OctaveSelected and NbOctaves.
    void OctaveButton();

    // The window background setting applied to the panel.
    void Event_ContentsChanged();

protected:
    void resizeEvent(class QResizeEvent* event) override;

private:
    void CreateControls();
    void Event_Open();

    void TheKeyBoard_MouseDown(int x, int y);
    void TheKeyBoard_MouseDrag(int x, int y);
    void TheKeyBoard_MouseUp(int x, int y);
    void PMOctave_Change();
    void PMInstrument_Change();
    void RadioButton_MouseDown(int mode);
    void PlayButton_Action();
    void LButton_Action();
    void RButton_Action();
    void SliderContainer1_TheValueChanged(int value);
    void PopupMenu1_Change();
    void RestartHeldNote();
    void ShowMidiNote();

    Prefs& mPrefs;
    KeyboardHost* mHost = nullptr;
    KeyBoard* mKeyBoard = nullptr;
    QLabel* mMidiNote = nullptr;
    QComboBox* mPMOctave = nullptr;
    QComboBox* mPMInstrument = nullptr;
    QRadioButton* mRadioButton3 = nullptr;
    QToolButton* mPlayButton = nullptr;
    QToolButton* mLButton = nullptr;
    QToolButton* mRButton = nullptr;
    QLabel* mLOctaveSelected = nullptr;
    QRadioButton* mRadioButton2 = nullptr;
    QRadioButton* mRadioButton1 = nullptr;
    SliderContainer* mSliderContainer1 = nullptr;
    QComboBox* mPopupMenu1 = nullptr;
};
