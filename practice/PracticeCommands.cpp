#include "practice/PracticeCommands.h"

#include "app/ToolWindowOwner.h"
#include "app/WindowPlacement.h"
#include "app/WindowPlaces.h"
#include "app/WindowRegistry.h"
#include "mainwindow/MenuBar.h"
#include "platform/GeneralUtilities.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"

namespace {

// The single window already open, brought to the front; null when the lookup finds none.
template <typename Window>
Window* BringToFront(WindowRegistry& windows, QWidget* found)
{
    auto* open = qobject_cast<Window*>(found);
    if (open)
        windows.ShowInFront(open);
    return open;
}

// Owned by the front main window and beside it, where the other tool window is not; the stored
// place wins when it lies on a screen.
void PlaceAndShow(const PracticeServices& services, QWidget* w, QWidget* front, const QWidget* other)
{
    if (front) {
        hv::SetToolOwner(w, front);
        QList<QRect> occupied;
        if (other && other->isVisible())
            occupied << hv::FrameOf(other);
        const QRect mainFrame = hv::FrameOf(front);
        // The main window's title and menu bar stay uncovered, whatever the screen's size.
        const QRect bar = hv::TitleAndMenuBar(front);
        // Placed by its inside, with a frame like the main window's: the new window has none yet,
        // and some window managers take a frame position given now for the inside.
        const QMargins frame = hv::FrameMargins(front);
        const QPoint at = hv::BesideMainWindow(mainFrame, w->size().grownBy(frame), occupied,
                                               services.places.ScreenAreas(), bar);
        w->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), w->size()));
    }
    services.places.SetWindowPosition(w);
    // Opened from the keyboard or a menu, the window takes the focus: its first control has it.
    services.windows.ShowInFront(w);
}

} // namespace

namespace PracticeCommands {

void Bind(const PracticeServices& services)
{
    MenuBar& bar = MenuBar::Instance();
    bar.Bind("MenuWinMetro", [services] {
        MenuWinMetro_Action(services);
        return false;
    });
    bar.Bind("MenuWinCircle", [services] {
        MenuWinCircle_Action(services);
        return false;
    });
}

WTools* MenuWinMetro_Action(const PracticeServices& services)
{
    WindowRegistry& windows = services.windows;
    if (QWidget* open = windows.FrontOf(hv::WindowKind::Practice))
        return BringToFront<WTools>(windows, open);
    auto* w = new WTools(services);
    PlaceAndShow(services, w, windows.FrontOf(hv::WindowKind::Main), windows.FrontOf(hv::WindowKind::Circle));
    return w;
}

WCircle* MenuWinCircle_Action(const PracticeServices& services)
{
    WindowRegistry& windows = services.windows;
    if (QWidget* open = windows.FrontOf(hv::WindowKind::Circle))
        return BringToFront<WCircle>(windows, open);
    QWidget* front = windows.FrontOf(hv::WindowKind::Main);
    if (!front)
        return nullptr;
    // The window fills its rings from the front main window while it opens.
    auto* w = new WCircle(services);
    PlaceAndShow(services, w, front, windows.FrontOf(hv::WindowKind::Practice));
    return w;
}

} // namespace PracticeCommands
