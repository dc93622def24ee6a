/*
 * Copies the notes one UTF-16 unit at a time, counting the current word and the units kept to
 * place line ends and the final ellipsis.
 */
#include "update/NotesText.h"

#include <algorithm>

namespace NotesText {

QString Bounded(const QString& text)
{
    QString shown;
    shown.reserve(std::min(text.size(), kMaxShown) + text.size() / kMaxWord + 1);
    qsizetype word = 0;
    qsizetype kept = 0;
    for (const QChar ch : text) {
        if (kept == kMaxShown) {
            shown += QChar(0x2026);
            break;
        }
        if (ch.isSpace()) {
            word = 0;
        } else if (word >= kMaxWord && !ch.isLowSurrogate()) {
            // A surrogate pair stays whole on one line.
            shown += u'\n';
            // The current character opens the new line, so a 450-letter word becomes lines of 200,
            // 200 and 50.
            word = 0;
        }
        if (!ch.isSpace())
            ++word;
        shown += ch;
        ++kept;
    }
    return shown;
}

} // namespace NotesText
