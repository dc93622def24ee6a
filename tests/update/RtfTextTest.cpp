// The release notes' RTF reader on small documents, including broken and hostile ones.
#include "update/RtfText.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(RtfText, ReadsTheTextOfSmallDocuments)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"plain", "{\\rtf1\\ansi Hello world}", "Hello world"},
        {"paragraphs", "{\\rtf1 One\\par Two\\line Three\\tab Four}", "One\nTwo\nThree\tFour"},
        {"nested groups", "{\\rtf1 a{\\b bold{\\i both}} c}", "aboldboth c"},
        {"escapes", "{\\rtf1 \\{x\\} back\\\\slash}", "{x} back\\slash"},
        {"hex", "{\\rtf1 caf\\'e9 \\'80 \\'93q\\'94}", QString::fromUtf8("caf\u00e9 \u20ac \u201cq\u201d")},
        {"unicode with fallback", "{\\rtf1 \\u233?t\\u-3913?}", QString::fromUtf8("\u00e9t\uf0b7")},
        {"unicode \\uc2", "{\\rtf1\\uc2 \\u8364xy!}", QString::fromUtf8("\u20ac!")},
        {"unicode \\uc0", "{\\rtf1\\uc0 \\u8364 x}", QString::fromUtf8("\u20acx")},
        {"symbols", "{\\rtf1 a\\emdash b\\~c\\bullet}", QString::fromUtf8("a\u2014b\u00a0c\u2022")},
        {"skipped destinations",
         "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s1 Normal;}}"
         "{\\info{\\title Secret}{\\author Me}}{\\pict\\pngblip 89504e47}{\\*\\generator Writer;}"
         "{\\*\\unknowndest hidden}\\f0 Shown}",
         "Shown"},
        {"field shows its result only",
         "{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"https://x\"}{\\fldrslt the site}}.}",
         "See the site."},
        {"missing closing braces", "{\\rtf1 open {\\b group", "open group"},
        {"extra closing braces", "{\\rtf1 text}}} more}", "text more"},
        {"overlong control word", QByteArray("{\\rtf1 \\") + QByteArray(500, 'x') + " after}", "after"},
        {"huge number", "{\\rtf1 \\u99999999999999999999 ?ok}", QString::fromUtf8("\ufffdok")},
        {"truncated escape", "{\\rtf1 x\\'", "x"},
        {"not rtf", "Plain notes\n", "Plain notes"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RtfText::ToPlainText(c.rtf), c.text) << c.name;
}

TEST(RtfText, DeeplyNestedBombIsReadQuicklyAndDropped)
{
    const int depth = 500000;
    const QByteArray bomb
        = "{\\rtf1 before" + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + " after}";
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RtfText::ToPlainText(bomb), "before after");
    EXPECT_LT(clock.elapsed(), 2000);

    // Text at the deepest kept level still shows.
    const int kept = RtfText::kMaxDepth - 1;
    const QByteArray deep = "{\\rtf1 " + QByteArray(kept, '{') + "deep" + QByteArray(kept, '}') + "}";
    EXPECT_EQ(RtfText::ToPlainText(deep), "deep");
}
