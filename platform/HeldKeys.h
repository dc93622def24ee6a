// The one rule for a held key, in every window of the application and in the dialogs, menus and
// popups it opens (Qt's own among them): the key acts where its press went, and Space, Return
// and Enter act once however long they are held.
//
// Under X11 a held key repeats as a release and a press that share one time stamp. Qt marks
// most of these pairs as repeats (isAutoRepeat) but leaves a pair unmarked whenever its press
// has not reached Qt yet as it reads the release (a third of them on a busy machine), and Qt's
// own controls act on the unmarked ones: a button clicks, a check box toggles, a dialog takes
// Return as its OK. So the application watches every key event before any control sees it:
// - a press carrying the time of the same key's last release is a repeat, marked or not;
// - a repeat reaches only the window that the key's own press went to: a press that opened a
//   dialog, a menu or a list, or closed its window, does nothing where the focus lands;
// - Space, Return and Enter do not repeat, but for Space where it types (a text field);
// - other keys repeat as a desktop has them: arrows in a list or on a slider, Tab, Backspace,
//   letters in a text field;
// - a release of Space, Return or Enter is held back until the next event (at most
//   kPairWaitMs): when that is the press of its pair, both go, so that a button clicks when the
//   key comes up, not at its first unmarked repeat.
// Events made by a program carry no time (0) and are presses of their own unless marked.
//
// Return and Enter press the focused button, tool button or check box as Space does (Qt's own
// take Space only), where the button has no Return of its own: a dialog's default button and
// its auto-default push buttons click at the press, as Qt has them; the dialog's default
// answers Return where the focus is on any other control that leaves Return to it.
#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QKeyEvent;

namespace hv {

class HeldKeys : public QObject {
    Q_OBJECT
public:
    // Watches the key events of every window of app until it is destroyed.
    explicit HeldKeys(QObject* app);
    ~HeldKeys() override;

    // The longest a release of an activation key waits for the press of its pair; the pair's
    // two events are made together and reach the application within a few milliseconds.
    static constexpr int kPairWaitMs = 60;

    // A release of Space, Return or Enter waits for the press of its pair (kPairWaitMs at most).
    bool HoldsRelease() const { return heldRelease_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        // The window the key's own press went to.
        QPointer<QWidget> window;
        bool released = false;
        quint64 releasedAt = 0;
    };
    // The verdict on the event a control and its parents are handed in turn.
    struct Seen {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        quint64 at = 0;
        bool repeat = false;
        bool drop = false;
    };

    // True when the event goes no further.
    bool Judge(QWidget* to, QKeyEvent* key);
    bool JudgePress(QWidget* to, const QKeyEvent* key);
    bool JudgeRelease(QWidget* to, const QKeyEvent* key);
    bool IsRepeat(const QKeyEvent* press) const;
    bool DropsRepeat(const QWidget* to, int key) const;
    // Hands the release held back to its control.
    void SendHeldRelease();
    // Sends key to `to` past this filter, as Space where Return presses the control as Space.
    void Deliver(QWidget* to, const QKeyEvent& key);

    QHash<int, Held> held_;
    Seen seen_;
    QTimer pairWait_;
    std::unique_ptr<QKeyEvent> heldRelease_;
    QPointer<QWidget> heldReleaseTo_;
    const QKeyEvent* resending_ = nullptr;
};

} // namespace hv
