// The drawn keyboard: two to five octaves as a piano or as the two rows of a mallet instrument,
// with coloured, titled markers on the degrees to show, the blinking chosen note, the keys held
// with the mouse or on a MIDI keyboard, and the MIDI note of the key under a click.
//
// It shows what its window gives it: the window's selection with its marker plan, the note
// names and the look; it paints and hit-tests, and reports presses, drags and releases as
// signals. The paint only reads the plan.
//
// The paint keeps the bare keyboard (background, keys, labels) as a picture for its size,
// pixel ratio, layout and look, and draws the pressed and outlined keys and the markers over a
// copy of it; a MIDI note, a click or the blink redraws only the columns of the keys it changed.
#pragma once

#include "keyboard/Key.h"
#include "keyboard/KeyboardGeometry.h"
#include "keyboard/MarkerPlan.h"
#include "keyboard/Selection.h"
#include "keyboard/TextFit.h"
#include "sound/MidiNoteSink.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

struct Prefs;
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

namespace hv {
// MIDI note of key index 0 in a layout (0 piano, 1 mallet percussion, which has its own).
int FirstMidiNote(const Prefs& prefs, int layout);
} // namespace hv

class KeyBoard : public QWidget, public MidiNoteSink {
    Q_OBJECT

public:
    explicit KeyBoard(Prefs& prefs, QWidget* parent = nullptr);
    ~KeyBoard() override;

    // What to mark: the window's selection and the plan made from it.
    void ShowSelection(const hv::Selection& selection, const hv::MarkerPlan& plan);
    // The window's names of the twelve notes from its tonic up, and whether its key list spells
    // with flats; until given, notes are named with sharps.
    void SetNoteNames(const QStringList& fromTonic, bool flats);
    void SetLook(const KeyboardLook& look);
    // Nothing is drawn while off (the window switches it while it respells its key list).
    void SetDrawingOn(bool on);
    // Forgets every key held on the MIDI keyboard.
    void ReleaseMidiKeys();

    // Hit test: MIDI note of the key at (x, y), or -1; a hit draws that key pressed.
    int ClickKey(int x, int y);

    // A pressed note marks the key, a released one lets it go.
    void HandleMidiEvent(const hv::MidiNote& received) override;

    // Draws the whole keyboard into OffPic, at the pixel ratio of g's device, and then onto g
    // (the paint entry).
    void MyRefresh(QPainter& g);

    // The picture drawn by the last paint, at the device pixel ratio (printout, clipboard).
    const QImage& OffPic() const { return offPic_; }

    // The column of key n in the last drawn layout, empty when there is none.
    QRect KeyArea(int n) const;

    // What the view shows, for tests to look at: the geometry, keys and texts of the last
    // paint, whether its mallet bars had a wood texture, and the clicked and MIDI-held keys.
    struct Drawn {
        const hv::KeyboardGeometry& geometry;
        const std::vector<Key>& keys;
        const std::vector<KeyText>& texts;
        bool woodTexture;
        int keyClicked;
        const QList<int>& midiKeysHeld;
    };
    Drawn Shown() const
    {
        return {geometry_, keys_, keyTexts_, !theMalletKey_.isNull(), keyClicked_, midiKeyPressed_};
    }

signals:
    // A left press that hit a key, with its MIDI note; only such a press reports drags (the note
    // under the mouse, -1 off the keys) and its release.
    void KeyPressed(int note);
    void KeyDragged(int note);
    void KeyReleased();

protected:
    void paintEvent(class QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseMoveEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    // Marker title of a pitch class (modes 1 and 3) or an interval (mode 2), in the marker mode.
    QString GetNoteTitle(int value) const;
    // Name of a key counted from 1 at a C, spelled as the window's key list spells.
    QString GetNoteName(int n) const;
    void DisplayAsAPiano(QPainter& og);
    void DisplayAsMallet(QPainter& og);
    void Sub_DrawWhiteKeyPiano(QPainter& g, int n, int j, int octave);
    void Sub_DrawBlackKey(int a, int base);
    void Sub_DrawWhiteKeyMallet(QPainter& g, int keyIndex, int naturalSlot, int octave, int pitch,
                                int& octaveCounter);
    void Sub_DrawBlackKeyMallet(int gridPosition, int octaveBase);
    void DrawKey(int n, const QRegion& region, bool record);
    std::vector<hv::TextRoom> LabelRooms(KeyText::Kind kind, bool onBlackKey) const;
    // Width and height of a text of one or more lines in the label font at a size.
    QSize LabelExtent(const QString& text, int size);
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
        int malletStartingOctave = 0;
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
    static constexpr int kLabelInset = 2; // room kept between a label and its key's sides
    // Labels wait until every key is drawn, so that each kind gets one size and form that fit
    // all its labels on white keys and one for those on black keys. shorter: the narrower
    // forms, narrowest last, for keys too narrow for the text at the smallest size.
    struct LabelPlace {
        int left;
        int width;
        int y;
        bool belowBlackKeys = false;
        bool onBlackKey = false;
        int inset = kLabelInset;
    };
    void QueueLabel(KeyText::Kind kind, int key, const QString& text, const QStringList& shorter,
                    const LabelPlace& place, const QColor& colour);
    void DrawLabels(QPainter& og);
    QRect MarkerShape(const Key& key) const;

    Prefs& prefs_;

    // What is shown (a new view has no chosen note, so no outline) and its plan.
    hv::Selection in_;
    hv::MarkerPlan plan_;
    QStringList noteNames_; // from the tonic up; empty until the window gives them
    bool flats_ = false;

    KeyboardLook look_;
    bool drawingOn_ = false;
    QList<int> midiKeyPressed_; // key indices held on the MIDI keyboard, one entry a key

    int keyClicked_ = -1;
    bool isRefreshing_ = false;
    bool pressClaimed_ = false;
    bool blinkPhase_ = false; // blink phase, flipped by every paint
    QColor debugDrawColor_ = QColor(0, 0, 0);
    hv::KeyboardGeometry geometry_;
    std::vector<Key> keys_;
    QImage offPic_;
    QPainter* og_ = nullptr; // the painter on the picture being drawn while a paint runs
    QImage blackKeyPic_;
    QImage blackKeyPicPressed_;
    QImage whiteKeyPicPressed_;
    QImage theMalletKey_;
    QImage theMalletKeyMask_;

    // A label waiting for its size: centred in [left, left + width) less the insets; y is the
    // baseline of its last line, or, below the black keys, the top of its digits.
    struct PendingLabel {
        KeyText::Kind kind;
        int key;
        QString text;
        QStringList shorter;
        LabelPlace place;
        QColor colour;
    };
    std::vector<PendingLabel> pendingLabels_;
    int numberBand_ = 0; // rows between the black keys and the white markers
    std::vector<KeyText> keyTexts_;
    // A label as the bare picture drew it, line by line, drawn again over a redrawn column.
    struct DrawnLine {
        QString string;
        int x;
        int baseline;
    };
    struct DrawnLabel {
        KeyText text;
        QFont font;
        std::vector<DrawnLine> lines;
    };
    std::vector<DrawnLabel> labels_;
    QImage bare_; // background, keys and labels, nothing pressed or outlined
    BareLook bareLook_;
    Pass pass_;
    bool needsCompose_ = true; // the markers or the keys' states changed beyond dirty_
    QRegion dirty_; // columns of keys whose state changed since the last paint
    std::map<QString, QFontMetrics> metrics_;
};
