// The keyboard view's inputs and its answers to the mouse and to MIDI.
#include "keyboard/KeyBoard.h"

#include "keyboard/KeyColours.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/MarkerPlan.h"
#include "settings/Prefs.h"

#include <QMouseEvent>

namespace {

// Held keys kept at most: a source that never sends its note-offs cannot grow the list without
// end; the oldest entries go first.
constexpr qsizetype kMaxHeldKeys = 128;

} // namespace

int hv::FirstMidiNote(const Prefs& prefs, int layout)
{
    return layout == 1 ? prefs.Pref_VibFirstMidiNote : prefs.Pref_FirstMidiNote;
}

// plan_ is made from in_, which works because the class declares in_ first and members are
// initialised in declaration order.
KeyBoard::KeyBoard(Prefs& prefs, QWidget* parent)
    : QWidget(parent), prefs_(prefs), plan_(hv::PlanMarkers(in_))
{
    // Qt does not clear the background for this widget, so the paint has to cover its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    debugDrawColor_ = hv::kDarkTinge;
}

KeyBoard::~KeyBoard() = default;

void KeyBoard::ShowSelection(const hv::Selection& selection, const hv::MarkerPlan& plan)
{
    in_ = selection;
    plan_ = plan;
    needsCompose_ = true;
    update();
}

void KeyBoard::SetNoteNames(const QStringList& fromTonic, bool flats)
{
    noteNames_ = fromTonic;
    flats_ = flats;
    needsCompose_ = true;
    update();
}

void KeyBoard::SetLook(const KeyboardLook& look)
{
    look_ = look;
    needsCompose_ = true;
    update();
}

// Only switching on asks for a new picture; switching off requests no repaint.
void KeyBoard::SetDrawingOn(bool on)
{
    const bool changed = drawingOn_ != on;
    drawingOn_ = on;
    if (changed && on) {
        needsCompose_ = true;
        update();
    }
}

void KeyBoard::SetKeyClicked(int keyIndex)
{
    if (keyClicked_ == keyIndex)
        return;
    // Both columns are marked, the old key's to be drawn released and the new one's to be drawn
    // pressed. Either index may be -1, for no key.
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

QString KeyBoard::GetNoteTitle(int value) const
{
    // Names come from the window's list, counted from the tonic. Past its end the name is worked
    // out with sharps: key 2 and i 3 ask for name number 2 + 3 + 1 = 6.
    return hv::NoteTitle(in_.markerMode, value, in_.key, in_.degrees, in_.degreeNumbers, [this](int i) {
        return i < noteNames_.size() ? noteNames_[i] : hv::KeyNoteName(in_.key + i + 1, false);
    });
}

QString KeyBoard::GetNoteName(int n) const
{
    return hv::KeyNoteName(n, flats_);
}

// Tests against geometry_, the same geometry that Shown reports for the last paint. A miss returns
// before SetKeyClicked, so a key already drawn pressed stays so. A hit adds the layout's first
// note: index 5 with first note 48 gives 53.
int KeyBoard::ClickKey(int x, int y)
{
    hv::KeyHit hit;
    if (in_.layout == 0) {
        hit = hv::PianoKeyAt(geometry_, in_.octaveCount, x, y);
    } else if (in_.layout == 1) {
        const hv::KeyOrder order = in_.malletPianoOrder ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
        hit = hv::MalletKeyAt(geometry_, in_.octaveCount, order, x, y);
    }
    if (hit.keyIndex < 0)
        return -1;
    SetKeyClicked(hit.keyIndex);
    return hit.keyIndex + hv::FirstMidiNote(prefs_, in_.layout);
}

void KeyBoard::HandleMidiEvent(const hv::MidiNote& received)
{
    const int n = received.note - hv::FirstMidiNote(prefs_, in_.layout);
    if (received.on) {
        SetKeyClicked(n);
        // One entry a key however many note-ons it got: one note-off (which is all a release
        // sends) lets it go.
        midiKeyPressed_.removeAll(n);
        // Appending after the removal moves a repeated key to the end, so the oldest entries stand
        // at the front for the trim below.
        midiKeyPressed_.append(n);
        if (midiKeyPressed_.size() > kMaxHeldKeys) {
            // Keys about to be dropped change their state too, so their columns are marked while
            // the list still names them.
            for (qsizetype i = 0; i < midiKeyPressed_.size() - kMaxHeldKeys; ++i)
                MarkKeyChanged(midiKeyPressed_[i]);
            midiKeyPressed_.remove(0, midiKeyPressed_.size() - kMaxHeldKeys);
        }
    } else {
        // Any note-off clears the clicked key, whichever key it was; other held keys stay in
        // midiKeyPressed_.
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
    const int note = ClickKey(p.x(), p.y());
    // Remembers whether the press hit a key, since moves and releases after a miss must send no
    // signals.
    pressClaimed_ = note >= 0;
    if (pressClaimed_)
        emit KeyPressed(note);
}

void KeyBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressClaimed_)
        return;
    const QPoint p = event->position().toPoint();
    // Leaving the keys reports -1 but keeps the claim, so the drag can come back onto a key.
    emit KeyDragged(ClickKey(p.x(), p.y()));
}

void KeyBoard::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a left drag does not end it.
    if (!pressClaimed_ || event->button() != Qt::LeftButton)
        return;
    // The state is cleared before the signal, so a receiver already finds the press finished.
    pressClaimed_ = false;
    SetKeyClicked(-1);
    emit KeyReleased();
}
