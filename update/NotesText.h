// What the update window's notes area is given to lay out. Qt's text layout slows down with
// the square of a word's length (a 1,000,000-letter word takes most of a minute), and with the
// length of the text: words longer than kMaxWord characters are broken onto new lines and the
// text is cut after kMaxShown characters, so any notes the check accepts open at once.
#pragma once

#include <QString>

namespace NotesText {

constexpr qsizetype kMaxWord = 200;
constexpr qsizetype kMaxShown = 200000;

// text with each run of more than kMaxWord non-space characters broken by a line end every
// kMaxWord characters, cut to kMaxShown characters followed by "…" when longer.
QString Bounded(const QString& text);

} // namespace NotesText
