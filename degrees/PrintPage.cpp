#include "degrees/PrintPage.h"

#include "degrees/DegreeTexts.h"
#include "theory/Numbers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace hv {

namespace {

constexpr int kHeaderX = 20;
constexpr int kHeaderY = 25;
constexpr int kHeaderSize = 11;
constexpr int kProductX = 300;
// The least room between the header's last note and the product line beside it.
constexpr int kProductGap = 10;
// From the header's baseline down to the product line's when it takes a line of its own: two
// above where the suggestion starts, as it stands two above the header beside it.
constexpr int kProductBelow = 18;
constexpr int kSuggestionBelow = 20;
constexpr int kSmallSize = 10;
constexpr int kPictureX = 20;
constexpr int kPictureY = 100;
// From the text's last baseline down to the picture where the text runs past kPictureY less
// this: the room that the suggestion's three lines leave above the picture.
constexpr int kPictureBelowText = 22;

// Sized in the page's unit (1/72 inch), so that the point sizes of the layout hold.
QFont PageFont(QFontDatabase::SystemFont which, int size)
{
    QFont f = QFontDatabase::systemFont(which);
    f.setPixelSize(size);
    return f;
}

// A line broken into lines no wider than width: after a name's " ," where the names are listed,
// between words within a name too wide for a line of its own, so that no name is lost off the
// page's edge. A word wider than width keeps its line.
QStringList WrappedLines(const QString& line, const QFontMetricsF& metrics, double width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return {line};
    static const QString kSeparator = QStringLiteral(" , ");
    const QStringList names = line.split(kSeparator);
    QStringList pieces;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString piece = k + 1 < names.size() ? names[k] + QStringLiteral(" ,") : names[k];
        if (metrics.horizontalAdvance(piece) <= width)
            pieces << piece;
        else
            pieces << piece.split(u' ', Qt::SkipEmptyParts);
    }
    QStringList lines;
    QString filled;
    for (const QString& piece : pieces) {
        const QString joined = filled.isEmpty() ? piece : filled + u' ' + piece;
        if (filled.isEmpty() || metrics.horizontalAdvance(joined) <= width) {
            filled = joined;
        } else {
            lines << filled;
            filled = piece;
        }
    }
    lines << filled;
    return lines;
}

// The product line stands at x 300 beside the header; a header whose notes run up to it (a
// long scale name with seven notes, twelve notes) pushes it onto a line of its own under the
// header, and the custom page's suggestion a line further down. The suggestion's lines wrap
// within width. Returns the baseline of the last line drawn.
int PrintHeader(QPainter& g, const QString& product, const QString& header, int x, int y, int size,
                const QString& suggested, double width)
{
    g.drawText(x, y, header);
    const int headerEnd = x + Int(QFontMetricsF(g.font(), g.device()).horizontalAdvance(header));
    const bool beside = headerEnd + kProductGap <= kProductX;
    const QFont remembered = g.font();
    QFont small = PageFont(QFontDatabase::SmallestReadableFont, kSmallSize);
    small.setItalic(true);
    g.setFont(small);
    g.drawText(kProductX, beside ? y - 2 : y + kProductBelow, product);
    int last = beside ? y : y + kProductBelow;
    small.setItalic(false);
    g.setFont(small);
    if (!suggested.isEmpty()) {
        // The suggestion holds line ends (a chords line, an empty line, a scales line).
        const QFontMetricsF metrics(g.font(), g.device());
        QStringList lines;
        for (const QString& line :
             (Strings::SuggestedChord() + QStringLiteral(" : ") + suggested).split(u'\n'))
            lines << WrappedLines(line, metrics, width - x);
        const int step = Int(g.fontMetrics().lineSpacing());
        const int top = y + kSuggestionBelow + (beside ? 0 : step);
        for (qsizetype k = 0; k < lines.size(); ++k) {
            g.drawText(x, top + Int(k) * step, lines[k]);
            if (!lines[k].isEmpty())
                last = top + Int(k) * step;
        }
    }
    QFont restored = remembered;
    restored.setPixelSize(size);
    g.setFont(restored);
    return last;
}

} // namespace

QString PrintNoteNames(const QList<int>& degrees, int tonic, const NoteTitleFn& title)
{
    QString names;
    for (const int degree : degrees) {
        const int p = degree - 1;
        names += QLatin1Char(' ') + title(Mod12(p + tonic), 1);
    }
    return names;
}

QString ProductLine(const QString& version, const QString& site)
{
    return HVStrings::sAppName() + QLatin1Char(' ') + version + QStringLiteral(" - ") + site
        + QStringLiteral(" -");
}

std::optional<QString> PrintHeaderLine(const PrintPageContent& c)
{
    switch (c.page) {
    case kPageScales:
        return c.keyText + QLatin1Char(' ') + c.scaleText + QLatin1Char(' ') + DegreeTexts::kScalesHeader()
            + c.noteNames;
    case kPageChords:
        return c.keyText + QLatin1Char(' ') + c.chordText + QLatin1Char(' ') + DegreeTexts::kChordHeader()
            + c.noteNames;
    case kPageCustom:
        return Strings::PCustom() + QStringLiteral(" : ") + c.noteNames;
    default:
        return std::nullopt;
    }
}

QSize PrintPictureSize(QSize picture, double pageWidth)
{
    if (picture.isEmpty() || pageWidth <= 0)
        return {};
    const double ratio = (picture.width() + 50) / pageWidth;
    return {Int(picture.width() / ratio), Int(picture.height() / ratio)};
}

void DrawPrintPage(QPainter& g, const PrintPageContent& c, double pageWidth)
{
    g.setFont(PageFont(QFontDatabase::GeneralFont, kHeaderSize));
    const std::optional<QString> header = PrintHeaderLine(c);
    if (!header)
        return;
    const int textEnd = PrintHeader(g, c.productLine, *header, kHeaderX, kHeaderY, kHeaderSize,
                                    c.page == kPageCustom ? c.suggested : QString(), pageWidth);
    if (c.picture.isNull())
        return;
    const QSize logical = c.picture.deviceIndependentSize().toSize();
    const QSize size = PrintPictureSize(logical, pageWidth);
    if (!size.isEmpty())
        g.drawImage(QRect(QPoint(kPictureX, std::max(kPictureY, textEnd + kPictureBelowText)), size),
                    c.picture);
}

bool PrintPageOn(QPagedPaintDevice& device, const PrintPageContent& content)
{
    QPainter g;
    if (!g.begin(&device))
        return false;
    g.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    const double pageWidth = device.pageLayout().paintRect(QPageLayout::Point).width();
    DrawPrintPage(g, content, pageWidth);
    return g.end();
}

} // namespace hv
