// How settings are written into cells of the settings file and read back. Every colour cell,
// and every piece of the degree-colour list, uses the same text form "&hRRGGBB".
#pragma once

#include "settings/SqlCipher.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace hv {

QString ColourToText(const QColor& colour);
// Nothing when the text is not "&h" followed by six hexadecimal digits, or by eight whose
// first two (alpha) are ignored.
std::optional<QColor> ColourFromText(const QString& text);

// An integer cell, or a text cell holding the text of an integer; nothing for empty,
// absent or non-numeric cells and for values outside 32 bits.
std::optional<qint32> CellToInt(const sql::Cell& cell);
// Zero, empty, absent, "false" and any non-numeric text read as false.
bool CellToBool(const sql::Cell& cell);
QString CellToText(const sql::Cell& cell);
// Nothing for an absent cell or a text that is no date-time; that means "never".
QDateTime CellToDate(const sql::Cell& cell);
// The stored form of a date-time: UTC in ISO 8601 with milliseconds; empty for none.
QString DateToText(const QDateTime& when);

} // namespace hv
