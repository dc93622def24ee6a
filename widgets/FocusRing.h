// A ring drawn around whichever control has the keyboard focus, in every window of the
// application: many controls show their focus faintly or not at all (lists, text areas, drawn
// tabs, tool buttons), and a keyboard user must see where the next key goes. The ring is a
// child of the control's nearest holder with room for it, just outside the control, in the parent's highlight
// colour made to stand out from the parent's ground (3:1 at least). It takes no clicks.
#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

class FocusRing : public QObject {
    Q_OBJECT
public:
    // Follows the application's focus from now on.
    explicit FocusRing(QObject* owner);

    // The colour the ring takes over a parent with this palette.
    static QColor RingColour(const QPalette& parent);

    // Width of the ring and its distance from the control.
    static constexpr int kWidth = 2;
    static constexpr int kGap = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* control);
    void Place();
    // Where the ring goes, and its place there.
    QWidget* Host() const;
    QRect Around(QWidget* host) const;

    QPointer<QWidget> control_;
    // Made anew when the parent it lived in has gone.
    QPointer<QWidget> ring_;
};
