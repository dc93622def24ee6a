// The practice window: a floating tool window with the metronome (tempo field and arrows,
// Start/Stop, time signature, first-beat accent, click volume), the tap-tempo pad that its
// disclosure triangle reveals, and a group for the favourites player. At most one exists;
// the Tools > Practice command makes, places and finds it through the window registry.
#pragma once

#include "practice/ClickVoice.h"
#include "practice/Metronome.h"
#include "practice/PracticeServices.h"

#include <QWidget>

#include <memory>

class PlayerPanel;
class PopArrow;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SliderContainer;
class TapingCanvas;
class UpDownArrows;

class WTools : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 374;
    // How far the tap pad pushes the window's lower part down when it shows.
    static constexpr int kPadStep = 120;

    // voice: what the clicks sound through; by default the application's metronome voice on
    // the synthesiser's sequencer (silent when the application has no sound).
    explicit WTools(const PracticeServices& services, std::unique_ptr<ClickVoice> voice = nullptr);
    ~WTools() override;

    bool IsRunning() const { return isRunning_; }

    // What the window holds, for tests: the tempo taken from the field, the click volume, the
    // beat period in whole milliseconds, whether the tap pad shows, and the metronome (null once closed).
    struct State {
        int tempo;
        int clickVolume;
        int periodMs;
        bool padShown;
        Metronome* metronome;
    };
    State Inside() const;

    // Start when stopped, stop when running.
    void PlayMetro();
    void StopMetro();

    void StopMusicPlaying();

public slots:
    // Silences the window: the metronome and the player stop (hv::AppNotices::StopSoundsRequested, before
    // the preferences dialog opens).
    void StopSounds();
    // The interface colours changed: applies the window-background setting anew.
    void Event_ContentsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void Event_Open();
    // Puts a control under parent at a place given in window coordinates.
    void Place(QWidget* control, QWidget* parent, int left, int top, int width, int height);

    void EditField1_TextChange(const QString& text);
    void PushButton1_Action();
    void UpDownArrows1_Step(int step);
    void PopArrow1_MouseDown();
    void ShowPadControls(bool show);
    void MetroSndSlider_TheValueChanged();
    void BtnBPMUse_Action();
    void BtnBPMReset_Action();

    PracticeServices services_;
    std::unique_ptr<ClickVoice> voice_;
    std::unique_ptr<Metronome> metronome_;
    bool isRunning_ = false;
    int metronomeValue_ = 60;
    int metroSound_ = 0;
    int periodMs_ = 1000;

    QGroupBox* groupBox1_ = nullptr;
    QLineEdit* editField1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    UpDownArrows* upDownArrows1_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QComboBox* popupTime_ = nullptr;
    QLabel* staticText2_ = nullptr;
    QCheckBox* cbBeat_ = nullptr;
    PopArrow* popArrow1_ = nullptr;
    QLabel* label1_ = nullptr;
    SliderContainer* metroSndSlider_ = nullptr;
    QGroupBox* groupBox2_ = nullptr;
    QPushButton* btnBPMUse_ = nullptr;
    QPushButton* btnBPMReset_ = nullptr;
    TapingCanvas* tapingCanvas1_ = nullptr;
    PlayerPanel* player_ = nullptr;
};
