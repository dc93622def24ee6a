/*
 * Marks captions in list order, carrying the set of letters already taken from one to the next, so
 * earlier captions choose first and a later one may go without.
 */
#include "mainwindow/Mnemonics.h"

#include <QSet>

namespace hv {

namespace {

// The index in caption of the letter to mark, -1 when every letter is taken.
qsizetype FreeLetter(const QString& caption, const QSet<QChar>& taken)
{
    // The set holds lower-case letters only, so the F taken for "File" also blocks the f of
    // "Format".
    const auto freeAt
        = [&](qsizetype i) { return caption[i].isLetter() && !taken.contains(caption[i].toLower()); };
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (wordStart && freeAt(i))
            return i;
    }
    // After "Copy" has taken c, "Cut" finds no free word start and gets u here, giving "C&ut".
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (freeAt(i))
            return i;
    }
    return -1;
}

} // namespace

QStringList WithMnemonics(const QStringList& captions)
{
    QStringList marked;
    QSet<QChar> taken;
    for (const QString& caption : captions) {
        if (caption.isEmpty()) {
            marked << caption;
            continue;
        }
        const qsizetype at = FreeLetter(caption, taken);
        QString shown;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            // With at = -1 this never matches, and the caption goes out unmarked.
            if (i == at)
                shown += u'&';
            shown += caption[i];
            if (caption[i] == u'&')
                shown += u'&';
        }
        if (at >= 0)
            taken.insert(caption[at].toLower());
        marked << shown;
    }
    return marked;
}

} // namespace hv
