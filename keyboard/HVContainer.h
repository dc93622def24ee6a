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

    KeyBoard* TheKeyBoard() const { return keyBoard_; }
    QLabel* MidiNote() const { return midiNote_; }
    QComboBox* PMOctave() const { return pMOctave_; }
    QComboBox* PMInstrument() const { return pMInstrument_; }
    QRadioButton* RadioButton1() const { return radioButton1_; }
    QRadioButton* RadioButton2() const { return radioButton2_; }
    QRadioButton* RadioButton3() const { return radioButton3_; }
    QToolButton* PlayButton() const { return playButton_; }
    QToolButton* LButton() const { return lButton_; }
    QToolButton* RButton() const { return rButton_; }
    QLabel* LOctaveSelected() const { return lOctaveSelected_; }
    SliderContainer* SliderContainer1() const { return sliderContainer1_; }
    QComboBox* PopupMenu1() const { return popupMenu1_; }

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

    Prefs& prefs_;
    KeyboardHost* host_ = nullptr;
    KeyBoard* keyBoard_ = nullptr;
    QLabel* midiNote_ = nullptr;
    QComboBox* pMOctave_ = nullptr;
    QComboBox* pMInstrument_ = nullptr;
    QRadioButton* radioButton3_ = nullptr;
    QToolButton* playButton_ = nullptr;
    QToolButton* lButton_ = nullptr;
    QToolButton* rButton_ = nullptr;
    QLabel* lOctaveSelected_ = nullptr;
    QRadioButton* radioButton2_ = nullptr;
    QRadioButton* radioButton1_ = nullptr;
    SliderContainer* sliderContainer1_ = nullptr;
    QComboBox* popupMenu1_ = nullptr;
};
