/*
 * Fills the control with a picture scaled to its size, or with white. A mouse press flips PindleOn
 * and asks for a repaint, which reads it.
 */
#include "practice/MascotCanvas.h"

#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"

MascotCanvas::MascotCanvas(QWidget* parent) : DrawnControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void MascotCanvas::Event_Paint(Graphics& g)
{
    // Hidden and unloadable both give a null picture, so one white branch serves both.
    const Picture pindle = PindleOn ? ProjectPictures::Pindle() : Picture();
    if (pindle.isNull()) {
        g.SetForeColor(0xFFFFFFu);
        g.FillRect(0, 0, g.Width(), g.Height());
        return;
    }
    g.DrawPicture(pindle, 0, 0, g.Width(), g.Height(), 0, 0, pindle.Width(), pindle.Height());
}

bool MascotCanvas::Event_MouseDown(int, int)
{
    // A picture that cannot be loaded leaves the square white and the mascot hidden.
    PindleOn = !PindleOn && !ProjectPictures::Pindle().isNull();
    Invalidate(true);
    return false;
}
