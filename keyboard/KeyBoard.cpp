// The keyboard view's state, its instrument list and its answers to the mouse and to MIDI.
#include "keyboard/KeyBoard.h"

#include "keyboard/KeyColours.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/KeyboardHost.h"
#include "keyboard/MarkerPlan.h"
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
    debugDrawColor_ = hv::kDarkTinge;
    in_.octaveSelected = 1;
    keyClicked_ = -1;
    PlanMarkers();
}

void KeyBoard::PlanMarkers()
{
    in_.mallet = affichage_ == 1;
    plan_ = hv::PlanMarkers(in_);
    needsCompose_ = true;
    // The window's voicing controls follow the plan once the keyboard shows it.
    if (host_ && drawingOn_)
        host_->VoicingStateChanged(plan_.closeVoicing, plan_.copyHasDegreeAboveOctave);
    update();
}

template <typename T, typename V>
void KeyBoard::Replan(T& input, const V& value)
{
    input = value;
    PlanMarkers();
}

void KeyBoard::ShowDegrees(const QString& strToShow)
{
    Replan(in_.strToShow, strToShow);
}

void KeyBoard::SetVoicingSource(const QString& strToShowCopy)
{
    Replan(in_.strToShowCopy, strToShowCopy);
}

void KeyBoard::SetKey(int tonalite)
{
    Replan(in_.tonalite, tonalite);
}

void KeyBoard::SetCloseVoicing(bool closeVoicing)
{
    Replan(in_.closeVoicing, closeVoicing);
}

void KeyBoard::SetOctaveSelected(int octave)
{
    Replan(in_.octaveSelected, octave);
}

void KeyBoard::SetNbOctaves(int value)
{
    Replan(in_.nbOctaves, value);
}

void KeyBoard::SetLayout(int affichage)
{
    Replan(affichage_, affichage);
}

void KeyBoard::SetMalletPianoOrder(bool pianoOrder)
{
    if (in_.malletPianoOrder == pianoOrder)
        return;
    in_.malletPianoOrder = pianoOrder;
    PlanMarkers();
}

void KeyBoard::SetBlinkingNote(int noteToInval)
{
    Replan(in_.noteToInval, noteToInval);
}

void KeyBoard::SetMarkerMode(int noteDegreeOrder)
{
    noteDegreeOrder_ = noteDegreeOrder;
    needsCompose_ = true;
    update();
}

void KeyBoard::SetLook(const KeyboardLook& look)
{
    look_ = look;
    needsCompose_ = true;
    update();
}

void KeyBoard::SetDegreeColour(int degree, const QColor& colour)
{
    if (degree < 0 || degree >= look_.TabColor.size())
        return;
    look_.TabColor[degree] = colour;
    needsCompose_ = true;
    update();
}

void KeyBoard::SetDrawingOn(bool on)
{
    const bool changed = drawingOn_ != on;
    drawingOn_ = on;
    if (changed && on)
        PlanMarkers();
}

void KeyBoard::SetKeyClicked(int keyIndex)
{
    if (keyClicked_ == keyIndex)
        return;
    MarkKeyChanged(keyClicked_);
    keyClicked_ = keyIndex;
    MarkKeyChanged(keyIndex);
}

void KeyBoard::ReleaseMidiKeys()
{
    midiKeyPressed_.clear();
    needsCompose_ = true;
    update();
}

void KeyBoard::HVInitInstrument()
{
    for (const InstrumentRow& row : kInstruments) {
        instrumentName_.append(QString::fromLatin1(row.name));
        instrumentValue_.append(row.program);
    }
}

void KeyBoard::HVInitPMInstrument(QComboBox* menu) const
{
    for (const QString& name : instrumentName_)
        menu->addItem(name);
}

int KeyBoard::HVGetInstrumentValueFromName(const QString& name) const
{
    const qsizetype i = instrumentName_.indexOf(name);
    if (i < 0 || i >= instrumentValue_.size())
        return -1;
    return instrumentValue_[i];
}

QString KeyBoard::GetNoteTitle(int value) const
{
    return GetNoteTitle(value, noteDegreeOrder_);
}

QString KeyBoard::GetNoteTitle(int value, int mode) const
{
    return hv::NoteTitle(mode, value, in_.tonalite, in_.strToShow, [this](int i) {
        return host_ ? host_->SpelledNoteName(i) : hv::KeyNoteName(in_.tonalite + i + 1, false);
    });
}

QString KeyBoard::GetNoteName(int n) const
{
    return hv::KeyNoteName(n, host_ && host_->SpellsWithFlats());
}

int KeyBoard::ClickKey(int x, int y)
{
    hv::KeyHit hit;
    int firstNote = firstMidiNote_;
    if (affichage_ == 0) {
        hit = hv::PianoKeyAt(geometry_, in_.nbOctaves, x, y);
    } else if (affichage_ == 1) {
        const hv::KeyOrder order = in_.malletPianoOrder ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
        hit = hv::MalletKeyAt(geometry_, in_.nbOctaves, order, x, y);
        if (hit.malletNatural)
            firstNote = prefs_.Pref_VibFirstMidiNote;
    }
    if (hit.keyIndex < 0)
        return -1;
    SetKeyClicked(hit.keyIndex);
    return hit.keyIndex + firstNote;
}

void KeyBoard::HandleMidiEvent(const hv::MidiNote& received)
{
    const int n = received.note - (affichage_ == 1 ? prefs_.Pref_VibFirstMidiNote : prefs_.Pref_FirstMidiNote);
    if (received.on) {
        SetKeyClicked(n);
        // One entry a key however many note-ons it got: one note-off (which is all a release
        // sends) lets it go.
        midiKeyPressed_.removeAll(n);
        midiKeyPressed_.append(n);
        if (midiKeyPressed_.size() > kMaxHeldKeys) {
            for (qsizetype i = 0; i < midiKeyPressed_.size() - kMaxHeldKeys; ++i)
                MarkKeyChanged(midiKeyPressed_[i]);
            midiKeyPressed_.remove(0, midiKeyPressed_.size() - kMaxHeldKeys);
        }
    } else {
        SetKeyClicked(-1);
        midiKeyPressed_.removeAll(n);
    }
    // Only this key's column is drawn again.
    MarkKeyChanged(n);
}

void KeyBoard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    noteToPlay_ = ClickKey(p.x(), p.y());
    pressClaimed_ = noteToPlay_ >= 0;
    if (pressClaimed_)
        emit MouseDown(p.x(), p.y());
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
    SetKeyClicked(-1);
    const QPoint p = event->position().toPoint();
    emit MouseUp(p.x(), p.y());
}
