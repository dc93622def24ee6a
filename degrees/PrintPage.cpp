#include "degrees/PrintPage.h"

#include "degrees/DegreeTexts.h"
#include "theory/Numbers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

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

// Sized in the page's unit (1/72 inch), so that the point sizes of the layout hold.
QFont PageFont(QFontDatabase::SystemFont which, int size)
{
    QFont f = QFontDatabase::systemFont(which);
    f.setPixelSize(size);
    return f;
}

// The product line stands at x 300 beside the header; a header whose notes run up to it (a
// long scale name with seven notes, twelve notes) pushes it onto a line of its own under the
// header, and the custom page's suggestion a line further down.
void PrintHeader(QPainter& g, const QString& product, const QString& header, int x, int y, int size,
                 const QString& suggested)
{
    g.drawText(x, y, header);
    const int headerEnd = x + Int(QFontMetricsF(g.font(), g.device()).horizontalAdvance(header));
    const bool beside = headerEnd + kProductGap <= kProductX;
    const QFont remembered = g.font();
    QFont small = PageFont(QFontDatabase::SmallestReadableFont, kSmallSize);
    small.setItalic(true);
    g.setFont(small);
    g.drawText(kProductX, beside ? y - 2 : y + kProductBelow, product);
    small.setItalic(false);
    g.setFont(small);
    if (!suggested.isEmpty()) {
        // The suggestion holds line ends (a chords line, an empty line, a scales line).
        const QStringList lines
            = (Strings::SuggestedChord() + QStringLiteral(" : ") + suggested).split(u'\n');
        const int step = Int(g.fontMetrics().lineSpacing());
        const int top = y + kSuggestionBelow + (beside ? 0 : step);
        for (qsizetype k = 0; k < lines.size(); ++k)
            g.drawText(x, top + Int(k) * step, lines[k]);
    }
    QFont restored = remembered;
    restored.setPixelSize(size);
    g.setFont(restored);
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
    PrintHeader(g, c.productLine, *header, kHeaderX, kHeaderY, kHeaderSize,
                c.page == kPageCustom ? c.suggested : QString());
    if (c.picture.isNull())
        return;
    const QSize logical = c.picture.deviceIndependentSize().toSize();
    const QSize size = PrintPictureSize(logical, pageWidth);
    if (!size.isEmpty())
        g.drawImage(QRect(QPoint(kPictureX, kPictureY), size), c.picture);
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
