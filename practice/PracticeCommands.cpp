#include "practice/PracticeCommands.h"

#include "app/App.h"
#include "app/WindowPlacement.h"
#include "mainwindow/MenuBar.h"
#include "platform/GeneralUtilities.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"

namespace {

// The single window already open, brought to the front; null when the lookup finds none.
template <typename Window>
Window* BringToFront(App& app, QWidget* found)
{
    auto* open = qobject_cast<Window*>(found);
    if (open)
        app.BringToFront(open);
    return open;
}

// Owned by the front main window and beside it, where the other tool window is not; the stored
// place wins when it lies on a screen.
void PlaceAndShow(App& app, QWidget* w, QWidget* front, const QWidget* other)
{
    if (front) {
        app.OwnToolWindow(w, front);
        QList<QRect> occupied;
        if (other && other->isVisible())
            occupied << hv::FrameOf(other);
        const QRect mainFrame = hv::FrameOf(front);
        // The main window's title and menu bar stay uncovered, whatever the screen's size.
        const QRect bar = hv::TitleAndMenuBar(front);
        // Placed by its inside, with a frame like the main window's: the new window has none yet,
        // and some window managers take a frame position given now for the inside.
        const QMargins frame = hv::FrameMargins(front);
        const QPoint at
            = hv::BesideMainWindow(mainFrame, w->size().grownBy(frame), occupied, app.ScreenAreas(), bar);
        w->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), w->size()));
    }
    app.SetWindowPosition(w);
    // Opened from the keyboard or a menu, the window takes the focus: its first control has it.
    app.BringToFront(w);
}

} // namespace

namespace PracticeCommands {

void Bind(App& app)
{
    MenuBar& bar = MenuBar::Instance();
    bar.Bind("MenuWinMetro", [&app] {
        MenuWinMetro_Action(app);
        return false;
    });
    bar.Bind("MenuWinCircle", [&app] {
        MenuWinCircle_Action(app);
        return false;
    });
}

WTools* MenuWinMetro_Action(App& app)
{
    if (QWidget* open = app.GetToolsWindow())
        return BringToFront<WTools>(app, open);
    auto* w = new WTools(app);
    PlaceAndShow(app, w, app.GetFrontWindow(), app.GetCircleWindow());
    return w;
}

WCircle* MenuWinCircle_Action(App& app)
{
    if (QWidget* open = app.GetCircleWindow())
        return BringToFront<WCircle>(app, open);
    QWidget* front = app.GetFrontWindow();
    if (!front)
        return nullptr;
    // The window fills its rings from the front main window while it opens.
    auto* w = new WCircle(app);
    PlaceAndShow(app, w, front, app.GetToolsWindow());
    return w;
}

} // namespace PracticeCommands
