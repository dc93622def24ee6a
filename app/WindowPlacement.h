// Where the main, practice and circle-of-fifths windows open: at the place the user left them
// when that place lies on a screen, else where their opener put them when that keeps them on
// the main screen, else at a fixed default. The screens come through a small interface so
// that any layout can be given.
#pragma once

#include "app/WindowKind.h"

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace hv {

// One screen: the top-left of its whole area, and the size of its available area (without
// panels and docks). The first screen is the main one.
struct ScreenArea {
    int top = 0;
    int left = 0;
    int availableHeight = 0;
    int availableWidth = 0;
};

class ScreenLayout {
public:
    virtual ~ScreenLayout() = default;
    virtual QList<ScreenArea> Screens() const = 0;
};

// The desktop's screens, the primary one first.
class DesktopScreens : public ScreenLayout {
public:
    QList<ScreenArea> Screens() const override;
};

// Row 1 of the window-position table: ZQTop, ZQLetf, PracticeTop, PracticeLeft, CircleTop,
// CircleLeft. 0 means nothing saved.
using SavedPositions = std::array<qint32, 6>;

// Saved (top, left) of a kind; (0, 0) for Other.
std::pair<int, int> SavedPlace(const SavedPositions& saved, WindowKind kind);

// The default (top, left) of a kind.
std::optional<std::pair<int, int>> DefaultPlace(WindowKind kind);

// The window's new top-left, or nothing when it stays where it is. window is its frame:
// position and size. A stored place is moved as little as needed for the window, grown by the
// window manager's frame as far as it is known, to lie whole on the screen that holds it (its
// top-left kept on it when the window is larger).
std::optional<QPoint> PlacedPosition(WindowKind kind, const SavedPositions& saved, const QRect& window,
                                     const QList<ScreenArea>& screens, const QMargins& frame = {});

// Where a tool window of toolSize opens beside the main window's frame: on its right, level with
// its top; when another tool window is open (occupied), below it, else on the main window's
// left. The first place that lies whole on a screen and clear of the occupied frames. On a screen
// too small for any of them, a place at a screen's right or left edge that covers neither the
// main window's title and menu bar (keepClear) nor an occupied frame, below that bar or below
// an occupied frame; then the first of those that lies on the screen; the right side when none
// does (the caller's fallback then applies).
QPoint BesideMainWindow(const QRect& mainFrame, const QSize& toolSize, const QList<QRect>& occupied,
                        const QList<ScreenArea>& screens, const QRect& keepClear = {});

// Where a window whose frame is `frame` stands once it has grown to `height` (its frame's
// height), and how high it then is: the place nearest to where it stands (its own, below or
// above an obstacle, at an edge) whose frame lies whole in `area` and covers neither
// `keepClear` (the main window's title and menu bar) nor an occupied frame. Where no such place
// exists, it stays in its column and grows only as far as the area below keepClear allows,
// never below `leastHeight`.
struct Grown {
    QPoint at;
    int height = 0;
};
Grown GrownPlace(const QRect& frame, int height, int leastHeight, const QRect& area, const QRect& keepClear,
                 const QList<QRect>& occupied);

// The main window's size: the stored height and width, each 0 meaning the minimum. A damaged
// settings file can hold any number: one below 1 also gives the minimum, and one beyond the
// largest available screen area is brought back to it (never below the minimum).
QSize StoredSize(int prefHeight, int prefWidth, const QSize& minimum, const QList<ScreenArea>& screens);

} // namespace hv
