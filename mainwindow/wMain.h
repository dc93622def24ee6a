// The main window: the key list with its sharp and flat buttons, the scales, chords and
// custom pages under the mode tab bar, the voicing group, the degree panel and the keyboard
// panel. It owns its selection, which its panels and the circle show; nothing of one window's
// choice reaches another. The behaviour is split by concern over several files:
//   wMain.cpp          building the window (layout, controls, anchors) and its opening
//   wMainSelection.cpp key, scale and chord lists, spelling buttons, the degree list
//   wMainPages.cpp     mode pages and the custom page
//   wMainPlayback.cpp  play and stop, the arpeggio and held-note machines, the timers
//   wMainVoicing.cpp   close voicing and inversions
//   wMainSettings.cpp  settings exchange with the application, resizing, closing
#pragma once

#include "app/CircleView.h"
#include "degrees/DegreePanelHost.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/Selection.h"
#include "mainwindow/ArpeggioPlayer.h"
#include "theory/TonalityManager.h"

#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class DegreePanel;
class HeldNote;
class HVListBox;
class KeyboardPanel;
class MainWindowShell;
class GradientTabBar;
class GroupedToolButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class DegreeHighlightTimer;
namespace hv {
class ContentScroller;
}

class wMain : public QMainWindow, public DegreePanelHost, public CircleKeySource, private ArpeggioHost {
    Q_OBJECT
public:
    // Makes a voice for one playback run on the given General MIDI program.
    using VoiceFactory = std::function<std::unique_ptr<NoteVoice>(int instrument)>;

    // Builds the window and runs its opening; the caller sizes, places and shows it.
    explicit wMain(MainWindowShell& shell, QWidget* parent = nullptr);
    ~wMain() override;

    static constexpr int kWidth = 850;
    static constexpr int kHeight = 590;

    DegreePanel* TheDegreePanel() const { return degreePanel_; }
    QTimer& UpdateMsgTimer() const { return *updateMsgTimer_; }
    // For tests: the playback machinery, which no user reaches.
    struct Playback {
        ArpeggioPlayer& arpeggio;
        DegreeHighlightTimer& highlight;
        QTimer& resetHV;
    };
    Playback PlaybackMachinery() const { return {*arpeggio_, *highlightTimer_, *resetHVTimer_}; }
    // The window's selection: what its keyboard, degree panel and circle of fifths show.
    hv::SelectionModel& TheSelection() override { return *selection_; }
    // The keyboard's look (degree colours, marker shape, outline colour).
    const KeyboardLook& Look() const { return look_; }
    // The keyboard picture as last drawn (printout, clipboard).
    QImage KeyboardPicture() const override;
    void RepaintKeyboard();

    // False until the opening has filled the lists; until then the list handlers and
    // StopPlaying do nothing.
    bool UpdateControls = false;

    // Selection (wMainSelection.cpp).
    // A change of the selection, applied to a copy.
    using SelectionEdit = std::function<void(hv::Selection&)>;
    // Works out the page's degree list again; alongWith is the choice that asked for it, made
    // in the same change.
    void GetStringToShow(const SelectionEdit& alongWith = {});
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
    void ModeTabs_Action();
    void TabPanel1_Change();
    void SetCBCustom(bool show);
    void CustumGetStrToShow();
    // The degrees ticked on the custom page.
    QList<int> CustomDegrees() const;

    // Playback (wMainPlayback.cpp).
    void PlayIt();
    void StopPlaying();
    // Ends the held note, the arpeggio and every timer: what each way of closing does first.
    void StopEverything();
    void HighlightTimer_Action();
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

    // Settings exchange (wMainSettings.cpp).
    void Pref_FromAppToZQ();
    void Pref_FromZQToApp();
    void Event_ContentsChanged();

    bool SpellsWithFlats() const;

    // DegreePanelHost.
    hv::NoteTitleFn MarkerTitles() const override;
    int ModePage() const override { return Page(); }
    int HighlightedCell() const override;
    // The custom page's "Found in" caption and the suggestion text beside it.
    void ShowSuggestedChords(bool visible, const QString& text);
    // The suggestion's text size for its box as it is now (shown).
    void FitSuggestionText();
    PrintTexts PrintHeaderTexts() const override;
    hv::PrintSession& ThePrintSession() override;

    // CircleKeySource.
    std::array<std::string, 12> CircleKeyNames() const override;
    int CircleMarkerMode() const override;

signals:
    // The window published new note names (key or spelling changed).
    void NoteNamesChanged();
    // The keyboard's instrument changed (the MIDI echo follows it).
    void InstrumentChanged(int instrument);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const hv::Selection& CurrentSelection() const { return selection_->Current(); }
    // Element i (0 to 11) of the window's note names for its key, from the tonic up.
    QString SpelledNoteName(int semitonesAboveTonic) const;

    // Building (wMain.cpp).
    void Layout();
    // The minimum size the screen leaves room for, and the window no larger than that room.
    void FitOnScreen();
    void CreateControls();
    void Event_Open();
    // Places w at windowRect of the design size; anchors: L, R, T, B the edges it keeps its
    // distance from as the content grows (neither L nor R: centred), V the view's right edge too.
    void Place(QWidget* w, const QRect& windowRect, const char* anchors);
    void SetTabOrder();
    void ApplyAnchors();
    // The mode bar in the middle of what is seen of the content, which a small screen scrolls.
    void CentreModeTabs();
    void Event_Resized();

    // ArpeggioHost (wMainPlayback.cpp).
    std::unique_ptr<NoteVoice> MakeArpeggioVoice() override;
    ArpeggioNoteParams ArpeggioParams() const override;
    int ArpeggioVelocity() const override;
    // What a run tells the window.
    void ArpeggioStarted();
    void ArpeggioNoteMarked(int markerIndex, int cellIndex, int midiNote);
    void ArpeggioNoteReleased();
    void ArpeggioFinished();
    std::unique_ptr<NoteVoice> MakeVoice(int instrument);
    void OnHeldNoteEnded();

    void RefillKeyList(const std::vector<std::string>& names);
    void Respell(const std::vector<std::string>& keyNames);
    void Invert(QList<int> (*rotate)(const QList<int>&));
    // What a new selection changes beyond the keyboard: the voicing controls.
    void OnSelectionChanged(const hv::Selection& selection, const hv::MarkerPlan& plan);
    // The keyboard names its notes as the key list spells them.
    void PassNoteNames();
    // The keyboard panel's choices.
    void OnMarkerModeChosen(int mode);
    void OnLayoutChosen(int layout);
    void OnOctaveCountChosen(int count);
    // A degree colour chosen on the degree panel: the keyboard shows it, the settings keep it.
    void OnDegreeColourChosen(int degree, const QColor& colour);
    KeyBoard& Keyboard() const;

    struct Anchored {
        QWidget* widget;
        QRect windowRect; // at the window's design size, in window coordinates
        bool right;
        bool bottom;
        bool centred;
        // Its right edge as far from the view's right edge as from the content's: what wraps its
        // lines wraps them in view where a small screen keeps part of the content out of it.
        bool toView;
    };

    MainWindowShell& shell_;
    TonalityManager tonalityManager_;
    hv::SelectionModel* selection_ = nullptr;
    KeyboardLook look_;
    QList<Anchored> anchored_;
    // The window's own background colour, kept while the background setting is off.
    QColor backColor_;
    bool closing_ = false;
    // Relation of the shown scale or chord to its relative major or minor: 0 major, 1 minor,
    // -1 neither; the row of the chosen scale; whether the play button asked for sound.
    int relativeType_ = -1;
    int gammeSelected_ = 0;
    bool soundOn_ = false;

    // What the window shows below its menu bar, at its design size or larger; it scrolls in a
    // window that a small screen keeps smaller.
    QWidget* content_ = nullptr;
    hv::ContentScroller* scroller_ = nullptr;
    QGroupBox* groupBox1_ = nullptr;
    QStackedWidget* tabPanel1_ = nullptr;
    HVListBox* lbGamme_ = nullptr;
    HVListBox* lbChords_ = nullptr;
    QLabel* stScales_ = nullptr;
    QLabel* textScales_ = nullptr;
    QPlainTextEdit* textSuggestedChord_ = nullptr;
    QLabel* stSuggestedChord_ = nullptr;
    QGroupBox* groupBox2_ = nullptr;
    QCheckBox* cbCloseVoicing_ = nullptr;
    GroupedToolButton* bbl_ = nullptr;
    GroupedToolButton* bbr_ = nullptr;
    DegreePanel* degreePanel_ = nullptr;
    HVListBox* listBoxTonalite_ = nullptr;
    HeldNote* heldNote_ = nullptr;
    ArpeggioPlayer* arpeggio_ = nullptr;
    KeyboardPanel* keyboardPanel_ = nullptr;
    QToolButton* btnBemol_ = nullptr;
    QToolButton* btnDiese_ = nullptr;
    DegreeHighlightTimer* highlightTimer_ = nullptr;
    QTimer* resetHVTimer_ = nullptr;
    GradientTabBar* modeTabs_ = nullptr;
    QTimer* updateMsgTimer_ = nullptr;
    QTimer* voicingTimer_ = nullptr;

    VoiceFactory voiceFactory_;
    std::function<bool()> shiftHeld_;
    std::function<bool()> mouseDown_;
};
