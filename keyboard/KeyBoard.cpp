// The keyboard view's state, its instrument list and its answers to the mouse and to MIDI.
#include "keyboard/KeyBoard.h"

#include "keyboard/KeyColours.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/KeyboardHost.h"
#include "settings/Prefs.h"

#include <QComboBox>
#include <QMouseEvent>

#include <array>

namespace {

struct InstrumentRow {
    const char* name;
    int program;
};

// Rows of the panel's instrument popup with their General MIDI programs (counted from 1).
constexpr std::array<InstrumentRow, 16> kInstruments{{
    {"Acoustic Grand Piano", 1},
    {"Bright Acoustic Piano", 2},
    {"Electric Grand Piano", 3},
    {"Honky-tonk Piano", 4},
    {"Rhodes Piano", 5},
    {"Chorused Piano", 6},
    {"Draw Organ", 17},
    {"Percussive Organ", 18},
    {"Rock Organ", 19},
    {"Church Organ", 20},
    {"Reed Organ", 21},
    {"Vibraphone", 12},
    {"Marimba", 13},
    {"Xylophone", 14},
    {"Tubular bells", 15},
    {"Accordion", 22},
}};

constexpr int kNoteOnFirst = 144;
constexpr int kNoteOnLast = 159;
constexpr int kNoteOffFirst = 128;
constexpr int kNoteOffLast = 143;
// Held keys kept at most: a source that never sends its note-offs cannot grow the list without
// end; the oldest entries go first.
constexpr qsizetype kMaxHeldKeys = 128;

} // namespace

KeyBoard::KeyBoard(Prefs& prefs, QWidget* parent)
    : QWidget(parent), prefs_(prefs)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    Init();
}

KeyBoard::~KeyBoard() = default;

void KeyBoard::SetHost(KeyboardHost* host)
{
    host_ = host;
}

void KeyBoard::Init()
{
    Debug_DrawColor = hv::kDarkTinge;
    OctaveSelected = 1;
    keyClicked_ = -1;
    KeySelected = -1;
    Z_FullRefresh = true;
}

void KeyBoard::HVInitInstrument()
{
    for (const InstrumentRow& row : kInstruments) {
        InstrumentName.append(QString::fromLatin1(row.name));
        InstrumentValue.append(row.program);
    }
}

void KeyBoard::HVInitPMInstrument(QComboBox* menu) const
{
    for (const QString& name : InstrumentName)
        menu->addItem(name);
}

int KeyBoard::HVGetInstrumentValueFromName(const QString& name) const
{
    const qsizetype i = InstrumentName.indexOf(name);
    if (i < 0 || i >= InstrumentValue.size())
        return -1;
    return InstrumentValue[i];
}

QString KeyBoard::GetNoteTitle(int value) const
{
    return hv::NoteTitle(Note_Degree_Order, value, Tonalite, StrToShow, [this](int i) {
        return host_ ? host_->SpelledNoteName(i) : hv::KeyNoteName(Tonalite + i + 1, false);
    });
}

QString KeyBoard::GetNoteName(int n) const
{
    return hv::KeyNoteName(n, host_ && host_->SpellsWithFlats());
}

int KeyBoard::ClickKey(int x, int y)
{
    hv::KeyHit hit;
    int firstNote = FirstMidiNote;
    if (Affichage == 0) {
        hit = hv::PianoKeyAt(geometry_, nbOctaves_, x, y);
    } else if (Affichage == 1) {
        const hv::KeyOrder order = DisplayVibAsAPiano ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
        hit = hv::MalletKeyAt(geometry_, nbOctaves_, order, x, y);
        if (hit.malletNatural)
            firstNote = prefs_.Pref_VibFirstMidiNote;
    }
    if (hit.keyIndex < 0)
        return -1;
    keyClicked_ = hit.keyIndex;
    return hit.keyIndex + firstNote;
}

void KeyBoard::HandleMidiEvent(int status, int note, int velocity)
{
    const int n = note - (Affichage == 1 ? prefs_.Pref_VibFirstMidiNote : prefs_.Pref_FirstMidiNote);
    const bool noteOn = status >= kNoteOnFirst && status <= kNoteOnLast;
    if (noteOn && velocity > 0) {
        keyClicked_ = n;
        MidiKeyPressed.append(n);
        if (MidiKeyPressed.size() > kMaxHeldKeys)
            MidiKeyPressed.remove(0, MidiKeyPressed.size() - kMaxHeldKeys);
    } else if ((status >= kNoteOffFirst && status <= kNoteOffLast) || noteOn) {
        keyClicked_ = -1;
        MidiKeyPressed.removeOne(n);
    }
    update();
}

void KeyBoard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    NoteToPlay = ClickKey(p.x(), p.y());
    pressClaimed_ = NoteToPlay >= 0;
    if (pressClaimed_) {
        emit MouseDown(p.x(), p.y());
        update();
    }
}

void KeyBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressClaimed_)
        return;
    const QPoint p = event->position().toPoint();
    emit MouseDrag(p.x(), p.y());
}

void KeyBoard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressClaimed_ || event->button() != Qt::LeftButton)
        return;
    pressClaimed_ = false;
    keyClicked_ = -1;
    const QPoint p = event->position().toPoint();
    emit MouseUp(p.x(), p.y());
}
