// Release notes arrive as RTF and Qt reads none: this turns them into plain text. It reads
// control words, groups, escapes, \'hh and \uN characters, and skips the destinations that
// hold no text (font and colour tables, style sheet, document info, pictures, fields'
// instructions, anything marked \*). It never fetches or runs anything; the work is one pass
// over the bytes, and groups nested deeper than a fixed limit are dropped whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace RtfText {

// Deepest group whose text is kept.
constexpr int kMaxDepth = 64;

// The document's text, paragraphs as "\n", trimmed. A text that does not start with "{\rtf"
// is shown as it is (UTF-8).
QString ToPlainText(const QByteArray& rtf);

} // namespace RtfText
