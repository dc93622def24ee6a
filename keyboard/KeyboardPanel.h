// The keyboard panel: the drawn keyboard under a strip of controls (instrument, octave count,
// selected octave, MIDI note of the pressed key, layout, play button, velocity, marker text).
// It shows the window's selection on the keyboard and reports the user's choices to the window
// as signals; the window decides what they change. A pressed key asks for its held note.
// Formerly HVContainer.
#pragma once

#include "keyboard/Selection.h"
#include "platform/GeneralUtilities.h"

class KeyBoard;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class SliderContainer;
struct Prefs;

class KeyboardPanel : public ContainerControl {
    Q_OBJECT

public:
    explicit KeyboardPanel(Prefs& prefs, QWidget* parent = nullptr);

    // The window's selection, shown on the keyboard; the octave buttons follow it.
    void ShowSelection(const hv::Selection& selection, const hv::MarkerPlan& plan);

    // What is played from it: the instrument's General MIDI program and the velocity (the
    // slider follows), and the note of the key last pressed or marked.
    int Instrument() const { return instrument_; }
    void SetInstrument(int program) { instrument_ = program; }
    int Velocity() const { return velocity_; }
    void SetVelocity(int velocity);
    void SetNoteToPlay(int note) { noteToPlay_ = note; }

    KeyBoard* TheKeyBoard() const { return keyBoard_; }
    QComboBox* PMOctave() const { return pMOctave_; }
    QComboBox* PMInstrument() const { return pMInstrument_; }
    QRadioButton* RadioButton1() const { return radioButton1_; }
    QRadioButton* RadioButton2() const { return radioButton2_; }
    QRadioButton* RadioButton3() const { return radioButton3_; }
    QToolButton* PlayButton() const { return playButton_; }
    QToolButton* LButton() const { return lButton_; }
    QToolButton* RButton() const { return rButton_; }
    SliderContainer* SliderContainer1() const { return sliderContainer1_; }
    QComboBox* PopupMenu1() const { return popupMenu1_; }

    // The window background setting applied to the panel.
    void Event_ContentsChanged();

signals:
    // A key was pressed, or dragged onto, with the mouse: sound it while the button is held.
    void HeldNoteWanted(int note);
    // The play button: start the arpeggio, or stop it when it runs.
    void PlayPressed();
    void InstrumentChosen(int program);
    // 1 note names, 2 interval names, 3 order numbers.
    void MarkerModeChosen(int mode);
    // 0 piano, 1 mallet percussion.
    void LayoutChosen(int layout);
    void OctaveCountChosen(int count);
    void OctaveChosen(int octave);

protected:
    void resizeEvent(class QResizeEvent* event) override;

private:
    void CreateControls();
    void Event_Open();

    // Enables the octave buttons from the shown octave and octave count.
    void OctaveButton();
    void TheKeyBoard_MouseDown(int note);
    void TheKeyBoard_MouseDrag(int note);
    void TheKeyBoard_MouseUp();
    void PMOctave_Change();
    void PMInstrument_Change();
    void LButton_Action();
    void RButton_Action();
    void SliderContainer1_TheValueChanged(int value);
    void PopupMenu1_Change();
    void ShowMidiNote();

    Prefs& prefs_;
    hv::Selection shown_;
    int instrument_ = 0;
    int velocity_ = 127;
    int noteToPlay_ = 0;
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
