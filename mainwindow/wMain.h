// The main window: the key list with its sharp and flat buttons, the scales, chords and
// custom pages under the mode tab bar, the voicing group, the degree panel and the keyboard
// panel. Its state lives in its controls and in its keyboard view; nothing of one window's
// choice reaches another. The behaviour is split by concern over several files:
//   wMain.cpp          building the window (layout, controls, anchors) and its opening
//   wMainSelection.cpp key, scale and chord lists, spelling buttons, the degree list
//   wMainPages.cpp     mode pages and the custom page
//   wMainPlayback.cpp  play and stop, the arpeggio and held-note machines, the timers
//   wMainVoicing.cpp   close voicing and inversions
//   wMainSettings.cpp  settings exchange with the application, resizing, closing
#pragma once

#include "degrees/DegreePanelHost.h"
#include "keyboard/KeyboardHost.h"
#include "mainwindow/ArpeggioPlayer.h"
#include "theory/TonalityManager.h"

#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class HeldNote;
class HVContainer;
class HVListBox;
class KeyBoard;
class MainWindowShell;
class MyContainer;
class NewGradiantTab;
class QCheckBox;
class QGroupBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class UpdateTimer;

class wMain : public QMainWindow, public KeyboardHost, public DegreePanelHost, private ArpeggioHost {
    Q_OBJECT
public:
    // Makes a voice for one playback run on the given General MIDI program.
    using VoiceFactory = std::function<std::unique_ptr<NoteVoice>(int instrument)>;

    // Builds the window and runs its opening; the caller sizes, places and shows it.
    explicit wMain(MainWindowShell& shell, QWidget* parent = nullptr);
    ~wMain() override;

    static constexpr int kWidth = 850;
    static constexpr int kHeight = 590;

    // Controls, by the names the rest of the application knows them by.
    QGroupBox* GroupBox1() const { return m_groupBox1; }
    QStackedWidget* TabPanel1() const { return m_tabPanel1; }
    HVListBox* LBGamme() const { return m_lbGamme; }
    HVListBox* LBChords() const { return m_lbChords; }
    QLabel* STScales() const { return m_stScales; }
    QLabel* TextScales() const { return m_textScales; }
    QLabel* TextSuggestedChord() const { return m_textSuggestedChord; }
    QLabel* STSuggestedChord() const { return m_stSuggestedChord; }
    QGroupBox* GroupBox2() const { return m_groupBox2; }
    QCheckBox* CBCloseVoicing() const { return m_cbCloseVoicing; }
    QToolButton* BBL() const { return m_bbl; }
    QToolButton* BBR() const { return m_bbr; }
    MyContainer* Container1() const { return m_container1; }
    HVListBox* ListBoxTonalite() const { return m_listBoxTonalite; }
    HeldNote& ThreadPlay() const { return *m_threadPlay; }
    ArpeggioPlayer& DiatonicThread() const { return *m_diatonicThread; }
    HVContainer* TheHVContainer() const { return m_theHVContainer; }
    TonalityManager& TheTonalityManager() { return m_tonalityManager; }
    const TonalityManager& TheTonalityManager() const { return m_tonalityManager; }
    QToolButton* BtnBemol() const { return m_btnBemol; }
    QToolButton* BtnDiese() const { return m_btnDiese; }
    UpdateTimer& TheUpdateTimer() const { return *m_theUpdateTimer; }
    QTimer& ResetHVTimer() const { return *m_resetHVTimer; }
    NewGradiantTab* GradiantCanvas1() const { return m_gradiantCanvas1; }
    QTimer& UpdateMsgTimer() const { return *m_updateMsgTimer; }
    QTimer& VoicingTimer() const { return *m_voicingTimer; }
    KeyBoard& Keyboard() const;

    // Chord names that contain the notes ticked on the custom page (kept by the degree panel).
    QStringList CBChords() const;
    // False until the opening has filled the lists; until then the list handlers and
    // StopPlaying do nothing.
    bool UpdateControls = false;

    // Selection (wMainSelection.cpp).
    void GetStringToShow() override;
    void ListBoxTonalite_Change();
    void LBGamme_Change();
    void LBChords_Change();
    void BtnDiese_Action();
    void BtnBemol_Action();
    bool HandleKeyDownEvent(const QString& key, int code);
    // Type of the scale or chord shown: 0 major, 1 minor, -1 neither.
    int GetCanvasNeckRelativeType() const override;

    // Pages (wMainPages.cpp). The page is 0 scales, 1 chords, 2 custom.
    int Page() const;
    void GradiantCanvas1_Action();
    void TabPanel1_Change();
    void SetCBCustom(bool show);
    void CustumGetStrToShow() override;

    // Playback (wMainPlayback.cpp).
    void PlayIt() override;
    void StopPlaying() override;
    // Ends the held note, the arpeggio and every timer: what each way of closing does first.
    void StopEverything();
    void TheUpdateTimer_Action();
    void ResetHVTimer_Action();
    void UpdateMsgTimer_Action();
    // The voices of playback runs (tests observe the notes through their own).
    void SetVoiceFactory(VoiceFactory factory);
    // Whether Shift is held as the arpeggio starts (replaceable for tests).
    void SetShiftQuery(std::function<bool()> query);
    void SetMouseButtonQuery(std::function<bool()> query);

    // Voicing (wMainVoicing.cpp).
    void CBCloseVoicing_Action();
    void BBL_Action();
    void BBR_Action();
    void VoicingTimer_Action();
    void InvertChordButton();

    // Settings exchange (wMainSettings.cpp).
    void Pref_FromAppToZQ();
    void Pref_FromZQToApp() override;
    void Event_ContentsChanged();
    // The window's own background colour, kept while the background setting is off.
    QColor BackColor() const { return m_backColor; }

    // KeyboardHost.
    QString SpelledNoteName(int semitonesAboveTonic) const override;
    bool SpellsWithFlats() const override;
    void VoicingStateDrawn(bool closeVoicing, bool copyHasDegreeAboveOctave) override;
    void RestartHeldNote() override;
    bool ChordsPageShown() const override;
    void RedrawDegreePanel() override;
    void ResetDegreePanelHighlight() override;
    void RefreshCircleOfFifths() override;
    void KeyboardInstrumentChanged() override;

    // DegreePanelHost.
    KeyBoard& TheKeyBoard() override { return Keyboard(); }
    int ModePage() const override { return Page(); }
    int RectToInval() const override;
    void ShowSuggestedChords(bool visible, const QString& text) override;
    PrintTexts PrintHeaderTexts() const override;
    hv::PrintSession& ThePrintSession() override;

signals:
    // The window published new note names (key or spelling changed).
    void NoteNamesChanged();
    // The keyboard's instrument changed (the MIDI echo follows it).
    void InstrumentChanged(int instrument);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Building (wMain.cpp).
    void Layout();
    void CreateControls();
    void Event_Open();
    void Place(QWidget* w, const QRect& windowRect, const char* anchors);
    void ApplyAnchors();
    void Event_Resized();

    // ArpeggioHost (wMainPlayback.cpp).
    std::unique_ptr<NoteVoice> MakeArpeggioVoice() override;
    ArpeggioNoteParams ArpeggioParams() const override;
    int ArpeggioVelocity() const override;
    void ArpeggioStarted() override;
    void ArpeggioNoteMarked(int markerIndex, int cellIndex, int midiNote) override;
    void ArpeggioNoteReleased() override;
    void ArpeggioFinished() override;
    std::unique_ptr<NoteVoice> MakeVoice(int instrument);
    void OnHeldNoteEnded();

    void RefillKeyList(const std::vector<std::string>& names);
    void Respell(const std::vector<std::string>& keyNames);
    void Invert(QString (*rotate)(const QString&));
    void InvalidateKeyboard();

    struct Anchored {
        QWidget* widget;
        QRect windowRect; // at the window's design size, in window coordinates
        bool right;
        bool bottom;
        bool centred;
    };

    MainWindowShell& m_shell;
    TonalityManager m_tonalityManager;
    QList<Anchored> m_anchored;
    QColor m_backColor;
    bool m_closing = false;

    QGroupBox* m_groupBox1 = nullptr;
    QStackedWidget* m_tabPanel1 = nullptr;
    HVListBox* m_lbGamme = nullptr;
    HVListBox* m_lbChords = nullptr;
    QLabel* m_stScales = nullptr;
    QLabel* m_textScales = nullptr;
    QLabel* m_textSuggestedChord = nullptr;
    QLabel* m_stSuggestedChord = nullptr;
    QGroupBox* m_groupBox2 = nullptr;
    QCheckBox* m_cbCloseVoicing = nullptr;
    QToolButton* m_bbl = nullptr;
    QToolButton* m_bbr = nullptr;
    MyContainer* m_container1 = nullptr;
    HVListBox* m_listBoxTonalite = nullptr;
    HeldNote* m_threadPlay = nullptr;
    ArpeggioPlayer* m_diatonicThread = nullptr;
    HVContainer* m_theHVContainer = nullptr;
    QToolButton* m_btnBemol = nullptr;
    QToolButton* m_btnDiese = nullptr;
    UpdateTimer* m_theUpdateTimer = nullptr;
    QTimer* m_resetHVTimer = nullptr;
    NewGradiantTab* m_gradiantCanvas1 = nullptr;
    QTimer* m_updateMsgTimer = nullptr;
    QTimer* m_voicingTimer = nullptr;

    VoiceFactory m_voiceFactory;
    std::function<bool()> m_shiftHeld;
    std::function<bool()> m_mouseDown;
};
