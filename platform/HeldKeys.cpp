#include "platform/HeldKeys.h"

#include "platform/GeneralUtilities.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace hv {

namespace {

// Modifier and lock keys hold a state rather than act, and a desktop does not repeat them.
bool IsStateKey(int key)
{
    return key == 0 || key == Qt::Key_unknown || (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock)
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L
        || key == Qt::Key_Hyper_R;
}

// The window a key event lands in. A completer's list passes what is typed on to its text field,
// whose focus it keeps: it counts as the field's window.
QWidget* WindowOf(const QWidget* to)
{
    QWidget* window = to->window();
    if ((window->windowFlags() & Qt::Popup) == Qt::Popup && window->focusProxy()
        && window->focusProxy()->window() != window)
        return window->focusProxy()->window();
    return window;
}

// A focused control that Qt presses with Space only and that leaves Return to its window.
bool PressesAsSpace(const QObject* to, const QKeyEvent* key)
{
    if (!IsPressKey(key) || key->key() == Qt::Key_Space)
        return false;
    if (const auto* push = qobject_cast<const QPushButton*>(to))
        return !push->autoDefault() && !push->isDefault();
    return qobject_cast<const QToolButton*>(to) || qobject_cast<const QCheckBox*>(to);
}

} // namespace

HeldKeys::HeldKeys(QObject* app) : QObject(app)
{
    pairWait_.setSingleShot(true);
    pairWait_.setTimerType(Qt::PreciseTimer);
    pairWait_.setInterval(kPairWaitMs);
    connect(&pairWait_, &QTimer::timeout, this, &HeldKeys::SendHeldRelease);
    app->installEventFilter(this);
}

HeldKeys::~HeldKeys() = default;

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick) {
        // A click that follows a key's release comes after it.
        if (heldRelease_)
            SendHeldRelease();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The window system's event reaches the window first, then the control with the focus.
    if (key == resending_ || !watched->isWidgetType())
        return false;
    // A control that leaves a key to its parent hands the parent the same event.
    if (event == seen_.event && type == seen_.type && key->key() == seen_.key && key->timestamp() == seen_.at
        && key->isAutoRepeat() == seen_.repeat) {
        if (seen_.drop)
            event->accept();
        return seen_.drop;
    }
    auto* to = static_cast<QWidget*>(watched);
    const bool drop = Judge(to, key);
    // The button takes the key in Space's place: no shortcut of the window's has it first.
    const bool asSpace = !drop && PressesAsSpace(to, key);
    seen_ = {event, type, key->key(), key->timestamp(), key->isAutoRepeat(), drop || asSpace};
    if (asSpace && type != QEvent::ShortcutOverride)
        Deliver(to, *key);
    if (drop || asSpace)
        event->accept();
    return drop || asSpace;
}

bool HeldKeys::Judge(QWidget* to, QKeyEvent* key)
{
    const bool press = key->type() != QEvent::KeyRelease;
    // A shortcut's question that carries no time cannot be told from a repeat; the press that
    // follows it can.
    if (key->type() == QEvent::ShortcutOverride && key->timestamp() == 0 && !key->isAutoRepeat())
        return false;
    if (heldRelease_) {
        if (press && key->key() == heldRelease_->key() && key->timestamp() == heldRelease_->timestamp()) {
            // The two halves of a repeat: the release goes with its press.
            pairWait_.stop();
            heldRelease_.reset();
            heldReleaseTo_ = nullptr;
        } else {
            SendHeldRelease();
        }
    }
    if (IsStateKey(key->key()))
        return false;
    return press ? JudgePress(to, key) : JudgeRelease(to, key);
}

bool HeldKeys::JudgePress(QWidget* to, const QKeyEvent* key)
{
    if (IsRepeat(key))
        return DropsRepeat(to, key->key());
    held_[key->key()] = Held{WindowOf(to), false, 0};
    return false;
}

bool HeldKeys::JudgeRelease(QWidget* to, const QKeyEvent* key)
{
    const int code = key->key();
    Held& held = held_[code];
    held.released = true;
    held.releasedAt = key->timestamp();
    if (key->isAutoRepeat())
        return DropsRepeat(to, code);
    if (!IsPressKey(code) || key->timestamp() == 0)
        return false;
    // The key's last release, or the first half of a repeat that Qt left unmarked: what comes
    // next tells.
    heldRelease_.reset(key->clone());
    heldReleaseTo_ = to;
    pairWait_.start();
    return true;
}

bool HeldKeys::IsRepeat(const QKeyEvent* press) const
{
    if (press->isAutoRepeat())
        return true;
    const auto held = held_.constFind(press->key());
    return press->timestamp() != 0 && held != held_.cend() && held->released
        && held->releasedAt == press->timestamp();
}

bool HeldKeys::DropsRepeat(const QWidget* to, int key) const
{
    const auto held = held_.constFind(key);
    // Its press went to another window: the window it opened or closed acts on no repeat.
    if (held == held_.cend() || held->window != WindowOf(to))
        return true;
    if (!IsPressKey(key))
        return false;
    // Space types in a text field, repeated as a letter is.
    return key != Qt::Key_Space || !to->testAttribute(Qt::WA_InputMethodEnabled);
}

void HeldKeys::SendHeldRelease()
{
    pairWait_.stop();
    const std::unique_ptr<QKeyEvent> release = std::move(heldRelease_);
    const QPointer<QWidget> to = std::exchange(heldReleaseTo_, nullptr);
    if (!release || !to)
        return;
    Deliver(to, *release);
}

void HeldKeys::Deliver(QWidget* to, const QKeyEvent& key)
{
    std::unique_ptr<QKeyEvent> sent(key.clone());
    if (PressesAsSpace(to, &key)) {
        sent = std::make_unique<QKeyEvent>(key.type(), Qt::Key_Space, key.modifiers() & ~Qt::KeypadModifier,
                                           QStringLiteral(" "), key.isAutoRepeat());
        sent->setTimestamp(key.timestamp());
    }
    // The control's answer may open a dialog and run its event loop meanwhile.
    const QKeyEvent* outer = std::exchange(resending_, sent.get());
    QCoreApplication::sendEvent(to, sent.get());
    resending_ = outer;
}

} // namespace hv
