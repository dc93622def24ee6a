// The drawn keyboard: two to five octaves as a piano or as the two rows of a mallet instrument,
// with coloured, titled markers on the degrees to show, the blinking chosen note, the keys held
// with the mouse or on a MIDI keyboard, and the MIDI note of the key under a click.
//
// Its public fields are the state that the main window, the degree panel, the keyboard panel
// and the MIDI dispatcher share: they write them, then ask for a repaint (update()). Every
// paint redraws the whole keyboard into OffPic() and copies it to the screen.
#pragma once

#include "keyboard/Key.h"
#include "keyboard/KeyboardGeometry.h"
#include "sound/MidiNoteSink.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <vector>

struct Prefs;
class KeyboardHost;
class QPainter;

class KeyBoard : public QWidget, public MidiNoteSink {
    Q_OBJECT

public:
    explicit KeyBoard(Prefs& prefs, QWidget* parent = nullptr);
    ~KeyBoard() override;

    // The window that holds the keyboard; null until set, when the view names notes with
    // sharps in C and leaves the window's controls alone.
    void SetHost(KeyboardHost* host);
    KeyboardHost* Host() const { return host_; }

    // Initial state: KeyClicked and KeySelected -1, OctaveSelected 1, Z_FullRefresh true.
    void Init();

    int NbOctaves() const { return nbOctaves_; }
    void SetNbOctaves(int value) { nbOctaves_ = value; }

    // The instrument list of the panel's popup (16 rows of General MIDI programs).
    void HVInitInstrument();
    void HVInitPMInstrument(class QComboBox* menu) const;
    int HVGetInstrumentValueFromName(const QString& name) const;

    // Hit test: MIDI note of the key at (x, y), or -1; a hit draws that key pressed.
    int ClickKey(int x, int y);

    // Marker title of a pitch class (modes 1 and 3) or an interval (mode 2).
    virtual QString GetNoteTitle(int value) const;
    // Name of a key counted from 1 at a C, spelled as the window's key list spells.
    virtual QString GetNoteName(int n) const;

    // A note-on marks the key, a note-off (or a note-on with velocity 0) releases it.
    void HandleMidiEvent(int status, int note, int velocity) override;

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

    // Shared state (see the file comment).
    QStringList InstrumentName;
    QList<int> InstrumentValue;
    int NbWKeys = 0;
    int NoteToPlay = 0;
    QString StrToShow;
    QStringList TabNoteToShow;   // key indices after a paint
    int KeySelected = 0;
    QColor SelectionColor = QColor(0xFF, 0x00, 0x00);
    int Velocity = 127;
    QList<QColor> TabColor = QList<QColor>(13, QColor(0, 0, 0));
    int NoteFontSize = 0;
    QString NoteFont;
    int Note_Degree_Order = 1;   // 1 note names, 2 interval names, 3 order numbers
    int Tonalite = 0;
    int OctaveWidth = 0;
    int Instrument = 0;
    int NoteShape = 0;           // 0 rounded rectangle, 1 rectangle
    int NoteToInval = 0;         // blinking degree, -1000 none
    int RelativeType = -1;
    bool Sound_On = false;
    int GammeSelected = 0;
    bool TimerNoteIsRunning = false;
    int HVHeight = 0;
    bool InvalStatut = false;
    QColor Debug_DrawColor = QColor(0, 0, 0);
    int OctaveSelected = 0;
    bool Z_FullRefresh = false;
    int FirstMidiNote = 0;
    bool CloseVoicing = false;
    int FirstKeyVisible = -1;
    QString StrToShowCopy;
    QList<int> MidiKeyPressed;   // key indices held on the MIDI keyboard, repetitions kept
    bool DrawingOn = false;
    int Affichage = 0;           // 0 piano, 1 mallet percussion
    bool DisplayVibAsAPiano = true;
    QImage TheVibKey;
    QImage TheVibKeyMask;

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
    void DisplayAsAPiano(QPainter& g);
    void DisplayAsAVib(QPainter& g);
    void Sub_DrawWhiteKeyPiano(QPainter& g, int n, int j, int octave);
    void Sub_DrawBlackKey(int a, int base);
    void Sub_DrawWhiteKeyVib(QPainter& g, int keyIndex, int naturalSlot, int octave, int pitch,
                             int& octaveCounter);
    void Sub_DrawBlackKeyVib(int gridPosition, int octaveBase);
    void DrawKey(int n);
    int GetBestFontSize(QString sample);
    void BuildPianoPictures();
    void BuildMalletPictures();
    void BuildMalletTexture();

    // Steps shared by both layouts.
    bool BeginRedraw(QPainter& g, int firstMidiNote);
    void StartOffPic(QPainter& g, QPainter& og);
    void ShowMarkers(int shift, bool truncateFirst);
    void FinishPaint(QPainter& g);
    bool IsPressed(int n) const;
    QColor MarkerColour(int colourIndex) const;
    void SetTextFont(const QString& family, int size);
    void LowerTextSize();
    int TextWidth(const QString& text) const;
    void DrawNaturalLabel(QPainter& g, const QString& text, int x, int baseline);
    void DrawAccidentalLabels(int x, int n, const QString& name, int nameBaseline, const QColor& nameColour);

    Prefs& prefs_;
    KeyboardHost* host_ = nullptr;
    int nbOctaves_ = 2;
    int keyClicked_ = -1;
    bool isRefreshing_ = false;
    bool pressClaimed_ = false;
    hv::KeyboardGeometry geometry_;
    std::vector<Key> keys_;
    QImage offPic_;
    QPainter* og_ = nullptr;   // the painter on offPic_ while a paint runs
    QImage blackKeyPic_;
    QImage blackKeyPicPressed_;
    QImage whiteKeyPicPressed_;
    int textSize_ = 0;         // the label text size as the paint has lowered it
};
