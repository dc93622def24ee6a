/*
 * Converts between typed setting values and the loosely typed cells of the database, keeping no
 * state, so calls may come in any order. Readers branch on the kind a cell really has and answer
 * unusable content with an empty value or false, not an error, which leaves the choice of default
 * to the caller.
 */
#include "settings/CellValues.h"

#include "settings/Prefs.h"
#include "theory/Numbers.h"

#include <limits>

namespace hv {

QString ColourToText(const QColor& colour)
{
    // Only the digits are upper-cased, the prefix stays "&h"; zero padding keeps six digits, so a
    // value of 0xFF gives "&h0000FF".
    return QStringLiteral("&h")
        + QStringLiteral("%1").arg(RgbValue(colour), 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> ColourFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // "&h" and six digits, or eight with the alpha first, which is ignored: colours are opaque.
    if ((trimmed.size() != 8 && trimmed.size() != 10)
        || !trimmed.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        return std::nullopt;
    // Eight digits just fill the 32 bits: "&h80FF0000" becomes 0x80FF0000, with the alpha in the
    // top byte.
    std::uint32_t value = 0;
    for (const QChar c : QStringView(trimmed).mid(2)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return RgbColor(value);
}

std::optional<qint32> CellToInt(const sql::Cell& cell)
{
    qint64 value = 0;
    switch (cell.kind) {
    case sql::Cell::Kind::Integer:
        value = cell.integer;
        break;
    case sql::Cell::Kind::Real:
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // before the conversion.
        if (!(cell.real >= std::numeric_limits<qint32>::min()
              && cell.real <= std::numeric_limits<qint32>::max()))
            return std::nullopt;
        return Int(cell.real);
    case sql::Cell::Kind::Text: {
        bool ok = false;
        value = cell.text.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    case sql::Cell::Kind::Null:
        return std::nullopt;
    }
    // Integer and Text cells meet here: 2147483648 fits qint64 but is refused rather than wrapped.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

bool CellToBool(const sql::Cell& cell)
{
    if (cell.kind == sql::Cell::Kind::Text
        && cell.text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Tested before CellToInt, so a fraction such as 0.4 is true whatever the conversion would
    // make of it.
    if (cell.kind == sql::Cell::Kind::Real)
        return cell.real != 0.0;
    const std::optional<qint32> value = CellToInt(cell);
    return value && *value != 0;
}

QString CellToText(const sql::Cell& cell)
{
    switch (cell.kind) {
    case sql::Cell::Kind::Text:
        return cell.text;
    case sql::Cell::Kind::Integer:
        return QString::number(cell.integer);
    case sql::Cell::Kind::Real:
        // Six significant digits by default: 0.12345678 reads as "0.123457".
        return QString::number(cell.real);
    case sql::Cell::Kind::Null:
        break;
    }
    return {};
}

QDateTime CellToDate(const sql::Cell& cell)
{
    if (cell.kind != sql::Cell::Kind::Text)
        return {};
    const QDateTime when = QDateTime::fromString(cell.text.trimmed(), Qt::ISODateWithMs);
    return when.isValid() ? when : QDateTime();
}

QString DateToText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    // The UTC conversion makes the text end in "Z", so CellToDate gets the same instant back in
    // whatever time zone it runs.
    return when.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace hv
