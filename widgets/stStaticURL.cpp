/*
 * A label that acts as a link: a mouse release inside it or a press key opens URL, or the label's
 * own text when URL is empty. Both ways go through ShowURL, which tests the address before
 * OpenAddress passes it on. Each colour change goes through SetTextColor, which adapts the shade
 * to the background.
 */
#include "widgets/stStaticURL.h"

#include "platform/GeneralUtilities.h"
#include "platform/HVStrings.h"
#include "platform/ReadableColours.h"
#include "platform/WebLink.h"
#include "theory/Numbers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

stStaticURL::stStaticURL(QWidget* parent) : QLabel(parent)
{
    // Reached with Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

// An address without a scheme, such as "example.com", is refused.
bool stStaticURL::IsOpenableAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address sits in the path and has no host, so it needs its own test; a bare "mailto:"
    // fails it.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void stStaticURL::SetTextColor(QColor colour)
{
    // Keeps the colour asked for; only the palette gets the adapted shade.
    colour_ = colour;
    QPalette pal = palette();
    // The link's blue (red under the pointer) in a shade that reads on the window behind it.
    const QColor ground
        = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : pal.color(QPalette::Window);
    pal.setColor(QPalette::WindowText, hv::ReadableShadeOn(colour, ground));
    setPalette(pal);
}

// Runs once, so a later show does not undo a colour or font set in between.
void stStaticURL::EnsureOpen()
{
    if (opened_)
        return;
    opened_ = true;
    SetTextColor(QColor(0x00, 0x00, 0xFF));
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void stStaticURL::showEvent(QShowEvent* event)
{
    EnsureOpen();
    QLabel::showEvent(event);
}

void stStaticURL::enterEvent(QEnterEvent* event)
{
    SetTextColor(QColor(0xFF, 0x00, 0x00));
    QLabel::enterEvent(event);
}

void stStaticURL::leaveEvent(QEvent* event)
{
    SetTextColor(QColor(0x00, 0x00, 0xFF));
    QLabel::leaveEvent(event);
}

void stStaticURL::mousePressEvent(QMouseEvent* event)
{
    SetTextColor(QColor(0xFF, 0x00, 0x00));
    // Accepting the press makes this label receive the matching release, even when the pointer has
    // left it.
    event->accept();
}

void stStaticURL::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = hv::Int(event->position().x());
    const int y = hv::Int(event->position().y());
    // Dragging off before letting go opens nothing. In a label 80 wide, x counts from 1 to 79.
    if (x > 0 && y > 0 && x < width() && y < height())
        ShowURL(URL.isEmpty() ? text() : URL);
    SetTextColor(QColor(0x00, 0x00, 0xFF));
    event->accept();
}

void stStaticURL::keyPressEvent(QKeyEvent* event)
{
    if (!hv::IsPressKey(event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    // A held key opens the address once; its repeats are still accepted below, so they do not
    // travel to the parent.
    if (!event->isAutoRepeat())
        ShowURL(URL.isEmpty() ? text() : URL);
    event->accept();
}

void stStaticURL::ShowURL(const QString& address)
{
    // Anything but a web or mail address (a file, a program, a custom scheme) is refused.
    if (IsOpenableAddress(address))
        OpenAddress(QUrl(address.trimmed()));
}

void stStaticURL::OpenAddress(const QUrl& url)
{
    hv::OpenInBrowser(url, HVStrings::kNoBrowser(), window());
}
