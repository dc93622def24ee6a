#include "platform/GeneralUtilities.h"

#include "platform/ReadableColours.h"
#include "theory/Numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>

namespace hv {
namespace {

constexpr const char* kOwnBackground = "hvOwnBackground";
constexpr const char* kOwnBackgroundColour = "hvOwnBackgroundColour";
constexpr const char* kClearsStyleCache = "hvClearsStyleCache";

// The style caches what it draws (button bevels, frames) in QPixmapCache under keys that name
// the palette object, and every window given a palette of its own has palette objects nobody
// else has: what was drawn for it stays in the cache, unreachable, after the window has gone
// (55 kB for every practice window opened and closed, until the cache's 10 MB are full). The
// whole cache goes with such a window; the windows still open draw theirs again at their next
// paint.
void ClearStyleCacheWhenGone(QWidget* w)
{
    if (!w->isWindow() || w->property(kClearsStyleCache).toBool())
        return;
    w->setProperty(kClearsStyleCache, true);
    QObject::connect(w, &QObject::destroyed, [] { QPixmapCache::clear(); });
}

// The leading number of a text, as the sort's callers write them ("12", " 5", "-3", "05").
qint32 NumericValue(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == u'.'))
        ++end;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    if (!ok)
        return 0;
    const double lo = std::numeric_limits<qint32>::min();
    const double hi = std::numeric_limits<qint32>::max();
    return Int(std::clamp(value, lo, hi));
}

} // namespace

QPoint WinCenterPosition(const QRect& parent, const QSize& child)
{
    int left = Int(parent.left() + parent.width() / 2.0 - child.width() / 2.0);
    int top = Int(parent.top() + parent.height() / 2.0 - child.height() / 2.0 + 25);
    if (top < 110)
        top = 110;
    if (left < 20)
        left = 40;
    return {left, top};
}

void WinCenter(const QWidget* parent, QWidget* child)
{
    if (!parent || !child)
        return;
    const QRect p(parent->pos(), parent->size());
    child->move(WinCenterPosition(p, child->size()));
}

void Win_GetBackGroundColor(QWidget* w, bool withBackground, const QColor& colour)
{
    if (!w)
        return;
    w->setProperty(kOwnBackground, withBackground);
    ClearStyleCacheWhenGone(w);
    if (withBackground) {
        w->setProperty(kOwnBackgroundColour, colour);
        // Text, lists and buttons on the fixed colour take colours that read on it, whatever
        // the desktop's palette.
        w->setPalette(PaletteOnBackground(colour, QApplication::palette(w)));
    } else {
        // The stored colour value stays; the window follows the desktop's palette throughout.
        w->setPalette(QPalette());
    }
    w->setAutoFillBackground(withBackground);
}

QRect AvailableAreaOf(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect FrameOf(const QWidget* window)
{
    if (!window)
        return {};
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible())
        return window->geometry().marginsAdded(handle->frameMargins());
    return window->frameGeometry();
}

QMargins FrameMargins(const QWidget* window)
{
    if (!window)
        return {};
    const QRect frame = FrameOf(window);
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

namespace {

// Where a window's frame must go to lie in area, at the given size.
QPoint PlaceInArea(const QRect& area, const QRect& frame)
{
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    return at;
}

// Once the window system has moved the window, corrects it once by what it missed: window
// managers differ in how they take a moved window's position (frame or inside, with the
// frame counted once or twice), and the miss is the same for every move. target gives where
// the frame should be, from where it landed.
class MoveCheck : public QObject {
public:
    MoveCheck(QWidget* window, QPoint asked, std::function<QPoint(const QRect&)> target)
        : QObject(window), window_(window), asked_(asked), target_(std::move(target))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Move) {
            const QRect frame = FrameOf(window_);
            const QPoint at = target_(frame);
            window_->removeEventFilter(this);
            deleteLater();
            if (at != frame.topLeft())
                window_->move(at - (frame.topLeft() - asked_));
        }
        return false;
    }

private:
    QWidget* window_;
    QPoint asked_;
    std::function<QPoint(const QRect&)> target_;
};

// Keeps the window whole on its screen once the window manager has framed it: the first time
// its native window is exposed after it shows, when its frame is known.
class FramedCheck : public QObject {
public:
    explicit FramedCheck(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle()) {
            window_->removeEventFilter(this);
            handle_ = window_->windowHandle();
            handle_->installEventFilter(this);
        } else if (watched == handle_ && handle_ && event->type() == QEvent::Expose && handle_->isExposed()) {
            handle_->removeEventFilter(this);
            deleteLater();
            KeepOnScreen(window_, window_->size());
        }
        return false;
    }

private:
    QWidget* window_;
    QPointer<QWindow> handle_;
};

} // namespace

void KeepOnScreen(QWidget* window, const QSize& inside)
{
    if (!window)
        return;
    const QRect area = AvailableAreaOf(window);
    if (area.isEmpty())
        return;
    const QRect now = FrameOf(window);
    const QRect frame(now.topLeft(), now.size() - window->size() + inside);
    const QPoint at = PlaceInArea(area, frame);
    if (at == frame.topLeft())
        return;
    // Watching before the move: some platforms report it at once.
    new MoveCheck(window, at,
                  [window](const QRect& landed) { return PlaceInArea(AvailableAreaOf(window), landed); });
    window->move(at);
}

void MoveFrameTo(QWidget* window, const QPoint& at)
{
    if (!window || FrameOf(window).topLeft() == at)
        return;
    new MoveCheck(window, at, [at](const QRect&) { return at; });
    window->move(at);
}

void KeepOnScreenOnceFramed(QWidget* window)
{
    if (window)
        new FramedCheck(window);
}

QRect TitleAndMenuBar(const QWidget* window)
{
    const auto* menu = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!menu || !menu->isVisible())
        return {};
    const QRect frame = FrameOf(window);
    const int bottom = menu->mapToGlobal(QPoint(0, menu->height())).y();
    return QRect(frame.topLeft(), QPoint(frame.right(), bottom));
}

void ReturnFocusTo(QWidget* opener)
{
    if (!opener)
        return;
    // Once the window system has taken in the dialog's closing, which may hand the focus on.
    QTimer::singleShot(0, opener->window(), [window = opener->window()] {
        if (!window->isVisible())
            return;
        window->raise();
        window->activateWindow();
    });
}

bool HasOwnBackground(const QWidget* w)
{
    return w && w->property(kOwnBackground).toBool();
}

QColor OwnBackgroundColor(const QWidget* w)
{
    return w ? w->property(kOwnBackgroundColour).value<QColor>() : QColor();
}

QColor AlternateRowColor(int row, bool withAlternate, const QColor& alternateColour, const QColor& base)
{
    if (withAlternate && Mod(row, 2) == 0)
        return alternateColour;
    return base;
}

void ListBoxAlternateRow(QPainter& g, const QRect& cell, int row, int /*column*/, bool withAlternate,
                         const QColor& alternateColour, const QColor& base)
{
    g.fillRect(cell, AlternateRowColor(row, withAlternate, alternateColour, base));
}

int FindValueInPopMenu(const QComboBox* menu, const QString& value)
{
    if (!menu)
        return -1;
    for (int i = 0; i < menu->count(); ++i) {
        if (menu->itemText(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList& TextArrayNumSort(QStringList& values)
{
    std::vector<qint32> numbers;
    numbers.reserve(static_cast<std::size_t>(values.size()));
    for (const QString& v : values)
        numbers.push_back(NumericValue(v));
    std::sort(numbers.begin(), numbers.end());
    for (qsizetype i = 0; i < values.size(); ++i)
        values[i] = QString::number(numbers[static_cast<std::size_t>(i)]);
    return values;
}

QStringList StrArrayReverse(const QStringList& values)
{
    QStringList reversed(values.crbegin(), values.crend());
    return reversed;
}

QList<ContainerControl*> ContainerControls(const QWidget* w)
{
    if (!w)
        return {};
    return w->findChildren<ContainerControl*>();
}

QString UseLucindaFont()
{
    return QStringLiteral("System");
}

bool CommandClose(const QKeyEvent* key, QWidget* w)
{
    if (!key || !w)
        return false;
    if (!(key->modifiers() & Qt::ControlModifier) || key->key() != Qt::Key_W)
        return false;
    w->close();
    return true;
}

bool IsPressKey(const QKeyEvent* key)
{
    if (!key || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

void TabInReadingOrder(QWidget* window)
{
    constexpr int kRowSlack = 8;
    struct Stop {
        QWidget* w;
        QPoint at;
    };
    QList<Stop> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A control of a popup that a child owns (a combo box's list) lies in another window.
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == window && !w->focusProxy())
            stops.append({w, w->mapTo(window, QPoint(0, 0))});
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.at.y() < b.at.y(); });
    // Rows by their first control's top, then each row left to right.
    for (qsizetype start = 0; start < stops.size();) {
        qsizetype end = start + 1;
        while (end < stops.size() && stops[end].at.y() - stops[start].at.y() <= kRowSlack)
            ++end;
        std::stable_sort(stops.begin() + start, stops.begin() + end,
                         [](const Stop& a, const Stop& b) { return a.at.x() < b.at.x(); });
        start = end;
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].w, stops[i].w);
}

QString WithLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace hv
