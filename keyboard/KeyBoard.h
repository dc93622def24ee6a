// The drawn keyboard: two to five octaves as a piano or as the two rows of a mallet instrument,
// with coloured, titled markers on the degrees to show, the blinking chosen note, the keys held
// with the mouse or on a MIDI keyboard, and the MIDI note of the key under a click.
//
// Its inputs come through setters that name what they are (the degrees to show, the key, the
// layout, the look, ...). Each input that decides which keys carry a marker recomputes the
// marker plan at once and tells the window its voicing state; the paint only reads the plan.
//
// The paint keeps the bare keyboard (background, keys, labels) as a picture for its size,
// pixel ratio, layout and look, and draws the pressed and outlined keys and the markers over a
// copy of it; a MIDI note, a click or the blink redraws only the columns of the keys it changed.
#pragma once

#include "keyboard/Key.h"
#include "keyboard/KeyboardGeometry.h"
#include "keyboard/MarkerPlan.h"
#include "sound/MidiNoteSink.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

struct Prefs;
class KeyboardHost;
class QPainter;

// How the markers look: the degree colours (entries 1 to 12), the marker shape (0 rounded
// rectangle, 1 rectangle) and the selection outline colour. Fonts come from the settings.
struct KeyboardLook {
    QList<QColor> TabColor = QList<QColor>(13, QColor(0, 0, 0));
    int NoteShape = 0;
    QColor SelectionColor = QColor(0xFF, 0x00, 0x00);
};

// Where the last paint put a text: a key number or note name on key `key`, or the title of
// its marker.
struct KeyText {
    enum class Kind { KeyNumber, NoteName, Title };
    Kind kind = Kind::KeyNumber;
    int key = 0;
    QRect rect;
    QColor colour;
};

class KeyBoard : public QWidget, public MidiNoteSink {
    Q_OBJECT

public:
    explicit KeyBoard(Prefs& prefs, QWidget* parent = nullptr);
    ~KeyBoard() override;

    // The window that holds the keyboard; null until set, when the view names notes with
    // sharps in C and leaves the window's controls alone.
    void SetHost(KeyboardHost* host);
    KeyboardHost* Host() const { return host_; }

    // Initial state: KeyClicked -1, OctaveSelected 1, no selection.
    void Init();

    // What to mark. Each change recomputes the marker plan and asks for a repaint.
    void ShowDegrees(const QString& strToShow);
    // The degree list before any inversion; the close-voicing box needs a degree above 12 in it.
    void SetVoicingSource(const QString& strToShowCopy);
    void SetKey(int tonalite);
    void SetCloseVoicing(bool closeVoicing);
    void SetOctaveSelected(int octave);
    void SetNbOctaves(int value);
    // 0 piano, 1 mallet percussion; the mallet rows start on C in piano order, on F otherwise.
    void SetLayout(int affichage);
    void SetMalletPianoOrder(bool pianoOrder);
    // The degree whose marker blinks (semitones above the tonic), kNoBlinkingNote for none.
    void SetBlinkingNote(int noteToInval);
    // What a marker shows: 1 note names, 2 interval names, 3 order numbers.
    void SetMarkerMode(int noteDegreeOrder);

    // How it looks.
    void SetLook(const KeyboardLook& look);
    void SetDegreeColour(int degree, const QColor& colour);
    const KeyboardLook& Look() const { return look_; }
    const QList<QColor>& TabColor() const { return look_.TabColor; }
    const QColor& SelectionColor() const { return look_.SelectionColor; }

    // What is played from it.
    void SetInstrument(int program) { instrument_ = program; }
    void SetVelocity(int velocity) { velocity_ = velocity; }
    void SetNoteToPlay(int note) { noteToPlay_ = note; }
    void SetFirstMidiNote(int note) { firstMidiNote_ = note; }
    void SetTimerNoteIsRunning(bool running) { timerNoteIsRunning_ = running; }
    // Nothing is drawn while off (the window switches it while it respells its key list).
    void SetDrawingOn(bool on);
    // Forgets every key held on the MIDI keyboard.
    void ReleaseMidiKeys();

    const QString& StrToShow() const { return in_.strToShow; }
    const QString& StrToShowCopy() const { return in_.strToShowCopy; }
    int Tonalite() const { return in_.tonalite; }
    bool CloseVoicing() const { return in_.closeVoicing; }
    int OctaveSelected() const { return in_.octaveSelected; }
    int NbOctaves() const { return in_.nbOctaves; }
    int Affichage() const { return affichage_; }
    bool DisplayVibAsAPiano() const { return in_.malletPianoOrder; }
    int NoteToInval() const { return in_.noteToInval; }
    int Note_Degree_Order() const { return noteDegreeOrder_; }
    int Instrument() const { return instrument_; }
    int Velocity() const { return velocity_; }
    int NoteToPlay() const { return noteToPlay_; }
    int FirstMidiNote() const { return firstMidiNote_; }
    bool TimerNoteIsRunning() const { return timerNoteIsRunning_; }
    bool DrawingOn() const { return drawingOn_; }
    const QList<int>& MidiKeyPressed() const { return midiKeyPressed_; }

    // The marker plan of the current inputs: key indices to mark, the selected key, the first
    // marked key and the voicing state.
    const hv::MarkerPlan& Plan() const { return plan_; }
    const QStringList& TabNoteToShow() const { return plan_.TabNoteToShow; }
    int FirstKeyVisible() const { return plan_.FirstKeyVisible; }
    int KeySelected() const { return plan_.KeySelected; }
    int HVHeight() const { return height(); }

    // The column of key n in the last drawn layout, empty when there is none.
    QRect KeyArea(int n) const;

    // The instrument list of the panel's popup (16 rows of General MIDI programs).
    void HVInitInstrument();
    void HVInitPMInstrument(class QComboBox* menu) const;
    int HVGetInstrumentValueFromName(const QString& name) const;
    const QStringList& InstrumentName() const { return instrumentName_; }
    const QList<int>& InstrumentValue() const { return instrumentValue_; }

    // Hit test: MIDI note of the key at (x, y), or -1; a hit draws that key pressed.
    int ClickKey(int x, int y);

    // Marker title of a pitch class (modes 1 and 3) or an interval (mode 2), in the view's
    // marker mode or in the one given.
    virtual QString GetNoteTitle(int value) const;
    QString GetNoteTitle(int value, int mode) const;
    // Name of a key counted from 1 at a C, spelled as the window's key list spells.
    virtual QString GetNoteName(int n) const;

    // A pressed note marks the key, a released one lets it go.
    void HandleMidiEvent(const hv::MidiNote& received) override;

    // Draws the whole keyboard into OffPic, at the pixel ratio of g's device, and then onto g
    // (the paint entry).
    void MyRefresh(QPainter& g);

    // The picture drawn by the last paint, at the device pixel ratio (printout, clipboard).
    const QImage& OffPic() const { return offPic_; }
    // The geometry the last paint used; the hit test reads it.
    const hv::KeyboardGeometry& Geometry() const { return geometry_; }
    const std::vector<Key>& Keys() const { return keys_; }
    int KeyClicked() const { return keyClicked_; }
    bool IsRefreshing() const { return isRefreshing_; }
    // True when the last mallet paint had a wood texture for its bars.
    bool HasWoodTexture() const { return !theVibKey_.isNull(); }
    // The key numbers, note names and marker titles of the last paint.
    const std::vector<KeyText>& KeyTexts() const { return keyTexts_; }

signals:
    // A press that hit a key (NoteToPlay holds its note); only such a press gets drags and a release.
    void MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    // End of every full paint: the panel shows the selected octave.
    void Painted(int octaveSelected);

protected:
    void paintEvent(class QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseMoveEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    void PlanMarkers();
    // Stores one input of the marker plan and plans again.
    template <typename T, typename V>
    void Replan(T& input, const V& value);
    void DisplayAsAPiano(QPainter& og);
    void DisplayAsAVib(QPainter& og);
    void Sub_DrawWhiteKeyPiano(QPainter& g, int n, int j, int octave);
    void Sub_DrawBlackKey(int a, int base);
    void Sub_DrawWhiteKeyVib(QPainter& g, int keyIndex, int naturalSlot, int octave, int pitch,
                             int& octaveCounter);
    void Sub_DrawBlackKeyVib(int gridPosition, int octaveBase);
    void DrawKey(int n, const QRegion& region, bool record);
    int GetBestFontSize(KeyText::Kind kind);
    void BuildPianoPictures();
    void BuildMalletPictures();
    void BuildMalletTexture();

    // What the bare keyboard picture shows; a change draws it again.
    struct BareLook {
        QSize size;
        qreal ratio = 1.0;
        int layout = 0;
        bool malletPianoOrder = true;
        int nbOctaves = 0;
        bool flats = false;
        int noteShape = 0;
        QColor background;
        bool showKeyNumber = false;
        bool showNote = false;
        QString labelFont;
        int labelSize = 0;
        int pianoStartingOctave = 0;
        int vibStartingOctave = 0;
        int woodOrColour = 0;
        int wood = 0;
        qsizetype woodsLoaded = 0;
        QColor barColour;
        bool operator==(const BareLook&) const = default;
    };
    // One walk over the keys of the layout: keys whose column meets region are drawn (in their
    // pressed and outlined state when withState); labels are queued and marker records placed
    // when asked.
    struct Pass {
        QRegion region;
        bool drawBodies = false;
        bool withState = false;
        bool queueLabels = false;
        bool placeMarkers = false;
    };
    BareLook CurrentBareLook(qreal ratio) const;
    bool EnsureBare(qreal ratio);
    void BeginPainting(QPainter& og, QImage& picture);
    void DrawKeyboard(QPainter& og);
    void Compose();
    void RedrawKeys(const QRegion& region);
    void RedrawBodies(QPainter& og, const QRegion& region);
    bool Touches(const QRect& area) const;
    QRegion BlinkArea() const;
    // Asks for a repaint of just key n's column (its state changed).
    void MarkKeyChanged(int n);
    void SetKeyClicked(int keyIndex);
    void ShowMarkers(const QRegion& region, bool record);
    bool IsPressed(int n) const;
    QColor MarkerColour(int colourIndex) const;
    const QFontMetrics& Metrics(const QFont& font);
    // Labels wait until every key is drawn, so that each kind gets one size that fits all.
    void QueueLabel(KeyText::Kind kind, int key, const QString& text, int left, int width, int y,
                    bool belowBlackKeys, const QColor& colour);
    void DrawLabels(QPainter& og);
    QRect MarkerShape(const Key& key) const;

    Prefs& prefs_;
    KeyboardHost* host_ = nullptr;

    // Inputs of the marker plan (a new view has no chosen note, so no outline) and the plan.
    hv::MarkerPlanInput in_;
    hv::MarkerPlan plan_;
    int affichage_ = 0;
    int noteDegreeOrder_ = 1;

    KeyboardLook look_;
    int instrument_ = 0;
    int velocity_ = 127;
    int noteToPlay_ = 0;
    int firstMidiNote_ = 0;
    bool timerNoteIsRunning_ = false;
    bool drawingOn_ = false;
    QList<int> midiKeyPressed_;   // key indices held on the MIDI keyboard, one entry a key
    QStringList instrumentName_;
    QList<int> instrumentValue_;

    int keyClicked_ = -1;
    bool isRefreshing_ = false;
    bool pressClaimed_ = false;
    bool invalStatut_ = false;    // blink phase, flipped by every paint
    QColor debugDrawColor_ = QColor(0, 0, 0);
    hv::KeyboardGeometry geometry_;
    std::vector<Key> keys_;
    QImage offPic_;
    QPainter* og_ = nullptr;   // the painter on the picture being drawn while a paint runs
    QImage blackKeyPic_;
    QImage blackKeyPicPressed_;
    QImage whiteKeyPicPressed_;
    QImage theVibKey_;
    QImage theVibKeyMask_;

    // A label waiting for its size: centred in [left, left + width); y is its baseline, or,
    // below the black keys, the top of its digits.
    struct PendingLabel {
        KeyText::Kind kind;
        int key;
        QString text;
        int left;
        int width;
        int y;
        bool belowBlackKeys;
        QColor colour;
    };
    static constexpr int kLabelInset = 2;   // room kept between a label and its key's sides
    std::vector<PendingLabel> pendingLabels_;
    int numberBand_ = 0;       // rows between the black keys and the white markers
    std::vector<KeyText> keyTexts_;
    // A label as the bare picture drew it, drawn again over a redrawn column.
    struct DrawnLabel {
        KeyText text;
        QString string;
        QFont font;
        int x;
        int baseline;
    };
    std::vector<DrawnLabel> labels_;
    QImage bare_;              // background, keys and labels, nothing pressed or outlined
    BareLook bareLook_;
    Pass pass_;
    bool needsCompose_ = true; // the markers or the keys' states changed beyond dirty_
    QRegion dirty_;            // columns of keys whose state changed since the last paint
    std::map<QString, QFontMetrics> metrics_;
};
