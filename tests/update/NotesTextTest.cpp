// What the notes area is given to lay out: long words broken, long notes cut.
#include "update/NotesText.h"

#include <gtest/gtest.h>

using NotesText::kMaxShown;
using NotesText::kMaxWord;

TEST(NotesText, LongWordsAreBrokenAndLongNotesCut)
{
    const QString word(kMaxWord, u'w');
    const QString smile = QString::fromUtf8("\U0001F600");
    struct Case {
        const char* name;
        QString notes;
        QString shown;
    };
    const Case cases[] = {
        {"ordinary notes stay", "What's new\n- faster\tand  calmer", "What's new\n- faster\tand  calmer"},
        {"a word of the longest length stays", word, word},
        {"a longer word breaks", word + word + "ww", word + u'\n' + word + u'\n' + "ww"},
        {"spaces and line ends start a new word", word + ' ' + word + '\n' + word,
         word + ' ' + word + '\n' + word},
        {"a surrogate pair stays whole", word.left(kMaxWord - 1) + smile + "x",
         word.left(kMaxWord - 1) + smile + u'\n' + "x"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotesText::Bounded(c.notes), c.shown) << c.name;

    const QString longNotes = QString("word ").repeated(kMaxShown / 5 + 10);
    const QString shown = NotesText::Bounded(longNotes);
    EXPECT_EQ(shown.size(), kMaxShown + 1);
    EXPECT_EQ(shown.left(kMaxShown), longNotes.left(kMaxShown));
    EXPECT_EQ(shown.back(), QChar(0x2026));
}
