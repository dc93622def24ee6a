// Base of the controls that draw themselves: it opens the control once (on first show, or when
// the holder calls EnsureOpen), hands paint to Event_Paint with an exact-pixel Graphics, and
// turns Qt's mouse events into press / drag / release handlers where the press decides whether
// the drag and the release that follow come to the control.
#pragma once

#include <QWidget>

class Graphics;

class DrawnControl : public QWidget {
    Q_OBJECT
public:
    explicit DrawnControl(QWidget* parent = nullptr);

    // Runs Event_Open the first time; later calls do nothing.
    void EnsureOpen();
    bool IsOpen() const { return opened_; }

    // Schedules a repaint (the background is always erased first on this desktop).
    void Invalidate(bool eraseBackground = true);

    // A mouse press/drag/release at integer logical coordinates, as the handlers receive them;
    // tests and holders may drive a control through these.
    bool PressAt(int x, int y);
    void DragTo(int x, int y);
    void ReleaseAt(int x, int y);

    // Makes the control a Tab stop on which Space and Return press and release it at its centre,
    // as a click does; a click leaves the focus where it was. The application's hv::HeldKeys
    // keeps a held key's repeats from it.
    void PressableFromKeyboard();

protected:
    virtual void Event_Open() { }
    virtual void Event_Paint(Graphics& g) = 0;
    // True claims the drag and the release of this press.
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseDrag(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    // Where the focus frame is drawn while the control has the keyboard focus.
    virtual QRect FocusFrame() const;

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool opened_ = false;
    bool keyPresses_ = false;
    bool claimed_ = false;
};
