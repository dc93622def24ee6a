#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace hv {

namespace {

// The distance a tool window keeps from the window it is placed beside, and below the main
// window's menu bar.
constexpr int kGap = 20;

// Where a frame must go to lie in area, moved as little as possible; its top-left stays on the
// area when it is larger.
QPoint WithinArea(const QRect& area, const QRect& frame)
{
    const int x = std::max(area.left(), std::min(frame.x(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.y(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

} // namespace

QList<ScreenArea> DesktopScreens::Screens() const
{
    QList<ScreenArea> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto add = [&areas](const QScreen* s) {
        const QRect whole = s->geometry();
        const QRect available = s->availableGeometry();
        areas.append({whole.top(), whole.left(), available.height(), available.width()});
    };
    if (primary)
        add(primary);
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            add(s);
    }
    return areas;
}

std::pair<int, int> SavedPlace(const SavedPositions& saved, WindowKind kind)
{
    switch (kind) {
    case WindowKind::Main:
        return {saved[0], saved[1]};
    case WindowKind::Practice:
        return {saved[2], saved[3]};
    case WindowKind::Circle:
        return {saved[4], saved[5]};
    case WindowKind::Other:
        break;
    }
    return {0, 0};
}

std::optional<std::pair<int, int>> DefaultPlace(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Main:
        return std::pair{80, 100};
    case WindowKind::Practice:
        return std::pair{100, 100};
    case WindowKind::Circle:
        return std::pair{150, 100};
    case WindowKind::Other:
        break;
    }
    return std::nullopt;
}

std::optional<QPoint> PlacedPosition(WindowKind kind, const SavedPositions& saved, const QRect& window,
                                     const QList<ScreenArea>& screens, const QMargins& frame)
{
    const auto [top, left] = SavedPlace(saved, kind);
    if (top != 0 && left != 0) {
        // A saved place is used only strictly inside a screen that is still there, and only as far
        // as the whole window stays on that screen: one left partly off it comes back whole.
        for (const ScreenArea& s : screens) {
            if (s.top < top && top < s.top + s.availableHeight && s.left < left
                && left < s.left + s.availableWidth) {
                const QRect area(s.left, s.top, s.availableWidth, s.availableHeight);
                const QRect framed = QRect(QPoint(left, top), window.size()).marginsAdded(frame);
                return WithinArea(area, framed) + QPoint(frame.left(), frame.top());
            }
        }
        return std::nullopt;
    }
    if (screens.isEmpty())
        return std::nullopt;
    // Nothing saved: keep the opener's place when the bottom-right corner is on the main screen.
    const ScreenArea& main = screens.first();
    const int bottom = window.top() + window.height();
    const int right = window.left() + window.width();
    if (main.top < bottom && bottom < main.top + main.availableHeight && main.left < right
        && right < main.left + main.availableWidth)
        return std::nullopt;
    const auto fallback = DefaultPlace(kind);
    if (!fallback)
        return std::nullopt;
    return QPoint(fallback->second, fallback->first);
}

QPoint BesideMainWindow(const QRect& mainFrame, const QSize& toolSize, const QList<QRect>& occupied,
                        const QList<ScreenArea>& screens, const QRect& keepClear)
{
    const QPoint right(mainFrame.x() + mainFrame.width() + kGap, mainFrame.y());
    QList<QPoint> places{right};
    for (const QRect& o : occupied) {
        // Below it, moved left as far as needed to end on its screen.
        int x = o.x();
        for (const ScreenArea& s : screens) {
            if (QRect(s.left, s.top, s.availableWidth, s.availableHeight).contains(o.topLeft()))
                x = std::max(s.left, std::min(x, s.left + s.availableWidth - toolSize.width()));
        }
        places << QPoint(x, o.y() + o.height() + kGap);
    }
    if (!occupied.isEmpty())
        places << QPoint(mainFrame.x() - kGap - toolSize.width(), mainFrame.y());
    const auto onScreen = [&screens](const QRect& r) {
        if (screens.isEmpty())
            return true;
        return std::any_of(screens.cbegin(), screens.cend(), [&r](const ScreenArea& s) {
            return QRect(s.left, s.top, s.availableWidth, s.availableHeight).contains(r);
        });
    };
    const auto clear = [&occupied](const QRect& r) {
        return std::none_of(occupied.cbegin(), occupied.cend(),
                            [&r](const QRect& o) { return o.intersects(r); });
    };
    for (const QPoint& p : places) {
        const QRect r(p, toolSize);
        if (onScreen(r) && clear(r))
            return p;
    }
    // No room beside the main window: over it, but below its menu bar, at a screen's edge.
    QList<QPoint> over;
    for (const ScreenArea& s : screens) {
        const QRect area(s.left, s.top, s.availableWidth, s.availableHeight);
        QList<int> tops{
            std::max(area.top(), keepClear.isEmpty() ? mainFrame.y() : keepClear.bottom() + 1 + kGap)};
        for (const QRect& o : occupied)
            tops << o.bottom() + 1 + kGap;
        // Clear of the edges by room for the window manager's frame.
        constexpr int kEdge = 8;
        for (const int x : {area.right() + 1 - kEdge - toolSize.width(), area.left() + kEdge}) {
            for (const int y : tops)
                over << QPoint(x, y);
        }
    }
    const auto uncovered
        = [&keepClear](const QRect& r) { return keepClear.isEmpty() || !keepClear.intersects(r); };
    for (const QPoint& p : over) {
        const QRect r(p, toolSize);
        if (onScreen(r) && clear(r) && uncovered(r))
            return p;
    }
    for (const QPoint& p : over) {
        const QRect r(p, toolSize);
        if (onScreen(r) && uncovered(r))
            return p;
    }
    return right;
}

Grown GrownPlace(const QRect& frame, int height, int leastHeight, const QRect& area, const QRect& keepClear,
                 const QList<QRect>& occupied)
{
    const int width = frame.width();
    QList<int> xs{frame.x(), area.left(), area.right() + 1 - width};
    QList<int> ys{frame.y(), area.bottom() + 1 - height, area.top()};
    if (!keepClear.isEmpty())
        ys << keepClear.bottom() + 1 + kGap;
    for (const QRect& o : occupied) {
        xs << o.left() - kGap - width << o.right() + 1 + kGap;
        ys << o.bottom() + 1 + kGap << o.top() - kGap - height;
    }
    const auto clear = [&](const QRect& r) {
        return area.contains(r) && !r.intersects(keepClear)
            && std::none_of(occupied.cbegin(), occupied.cend(),
                            [&r](const QRect& o) { return o.intersects(r); });
    };
    std::optional<QPoint> best;
    int bestDistance = 0;
    for (const int x : xs) {
        for (const int y : ys) {
            const QPoint at = WithinArea(area, QRect(x, y, width, height));
            const int distance = (at - frame.topLeft()).manhattanLength();
            if (clear(QRect(at, QSize(width, height))) && (!best || distance < bestDistance)) {
                best = at;
                bestDistance = distance;
            }
        }
    }
    if (best)
        return {*best, height};
    // No room for it whole: shorter, in its own column, below the bar where the column meets it.
    int top = area.top();
    if (!keepClear.isEmpty() && keepClear.left() <= frame.right() && frame.left() <= keepClear.right())
        top = std::max(top, keepClear.bottom() + 1 + kGap);
    const int shorter = std::clamp(area.bottom() + 1 - top, leastHeight, std::max(leastHeight, height));
    const QPoint at = WithinArea(QRect(area.left(), top, area.width(), area.bottom() + 1 - top),
                                 QRect(frame.topLeft(), QSize(width, shorter)));
    return {WithinArea(area, QRect(at, QSize(width, shorter))), shorter};
}

QSize StoredSize(int prefHeight, int prefWidth, const QSize& minimum, const QList<ScreenArea>& screens)
{
    int widest = 0;
    int tallest = 0;
    for (const ScreenArea& s : screens) {
        widest = std::max(widest, s.availableWidth);
        tallest = std::max(tallest, s.availableHeight);
    }
    const auto dimension = [](int stored, int least, int most) {
        if (stored < 1)
            return least;
        return most > 0 ? std::max(least, std::min(stored, most)) : stored;
    };
    return {dimension(prefWidth, minimum.width(), widest), dimension(prefHeight, minimum.height(), tallest)};
}

} // namespace hv
