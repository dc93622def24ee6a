#include "FakeTitles.h"
#include "PdfPages.h"

#include "degrees/DegreeTexts.h"
#include "degrees/PrintPage.h"
#include "degrees/PrintSession.h"
#include "keyboard/Selection.h"
#include "support/TextKeys.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv;

namespace {

PrintPageContent ScalesContent()
{
    PrintPageContent c;
    c.page = kPageScales;
    c.keyText = "C";
    c.scaleText = "Major";
    c.chordText = "7";
    c.noteNames = PrintNoteNames(hv::DegreesFromText("1,3,5,6,8,10,12"), 0, hvtest::SharpTitles(0, {}));
    c.productLine = ProductLine("1.0.0", "https://example.org");
    return c;
}

class FakeDialogs : public PrintDialogs {
public:
    bool pageSetup(QPrinter& printer, QWidget*) override
    {
        ++setups;
        seenOrientation = printer.pageLayout().orientation();
        if (!acceptSetup)
            return false;
        printer.setPageOrientation(orientation);
        return true;
    }
    bool printDialog(QPrinter& printer, QWidget*) override
    {
        printer.setOutputFileName(outputFile);
        return acceptPrint;
    }

    int setups = 0;
    bool acceptSetup = true;
    bool acceptPrint = true;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QPageLayout::Orientation seenOrientation = QPageLayout::Portrait;
    QString outputFile;
};

} // namespace

// Translations are keyed by the texts' module name, which is older than the header's name:
// a translation written for these texts must still reach every one of them.
TEST(DegreeTexts, TranslationsAreFoundUnderTheStoredKeys)
{
    hv::test::ExpectTranslatedUnderKeys({
        {"GuitarModule.kSelectColor", DegreeTexts::kSelectColor},
        {"GuitarModule.kScalesHeader", DegreeTexts::kScalesHeader},
        {"GuitarModule.kChordHeader", DegreeTexts::kChordHeader},
        {"GuitarModule.kPrintFailed", DegreeTexts::kPrintFailed},
    });
    EXPECT_EQ(DegreeTexts::kScalesHeader(), QStringLiteral("Scales :"));
}

TEST(Print, HeaderLines)
{
    PrintPageContent c = ScalesContent();
    EXPECT_EQ(c.noteNames, " C D E F G A B");
    EXPECT_EQ(PrintHeaderLine(c).value(), "C Major Scales : C D E F G A B");

    c.page = kPageChords;
    c.noteNames = PrintNoteNames(hv::DegreesFromText("1,5,8,11,15"), 0, hvtest::SharpTitles(0, {}));
    EXPECT_EQ(PrintHeaderLine(c).value(), "C 7 Chord : C E G A♯ D");

    c.page = kPageCustom;
    c.noteNames = PrintNoteNames(hv::DegreesFromText("1,5,8"), 0, hvtest::SharpTitles(0, {}));
    EXPECT_EQ(PrintHeaderLine(c).value(), "Custom :  C E G");

    c.page = kPageScales;
    c.keyText.clear();
    c.noteNames = PrintNoteNames(hv::DegreesFromText(""), 0, hvtest::SharpTitles(0, {}));
    EXPECT_EQ(PrintHeaderLine(c).value(), " Major Scales :");

    c.page = 3;
    EXPECT_FALSE(PrintHeaderLine(c).has_value());

    EXPECT_EQ(PrintNoteNames(hv::DegreesFromText("-4,1,5"), 2, hvtest::SharpTitles(2, {})), " A D F♯");
    EXPECT_EQ(ProductLine("1.0.0", "https://example.org"), "Harmovia 1.0.0 - https://example.org -");
}

TEST(Print, PictureScale)
{
    struct Case {
        QSize picture;
        double pageWidth;
        QSize printed;
    } cases[] = {
        {{950, 240}, 500, {475, 120}},
        {{810, 200}, 540, {508, 125}}, // truncated, not rounded
        {{200, 100}, 500, {400, 200}}, // a narrow picture is enlarged
        {{0, 0}, 500, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintPictureSize(c.picture, c.pageWidth), c.printed) << c.picture.width();
}

TEST(Print, PageIsDrawnAtSeventyTwoDotsPerInch)
{
    QTemporaryDir dir;
    PrintPageContent c = ScalesContent();
    c.picture = QImage(950, 240, QImage::Format_RGB32);
    c.picture.fill(Qt::red);
    // A page whose printable width is 500 points: the picture takes 475 x 120 points at (20, 100).
    QImage page(600, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter g(&page);
        DrawPrintPage(g, c, 500);
    }
    EXPECT_EQ(page.pixelColor(20, 100), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(494, 219), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(495, 150), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(300, 220), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(19, 150), QColor(Qt::white));
    if (const QByteArray out = qgetenv("HV_TEST_OUTPUT"); !out.isEmpty())
        page.save(QString::fromLocal8Bit(out) + "/printed-page.png");
    bool headerInked = false;
    for (int x = 20; x < 200 && !headerInked; ++x)
        for (int y = 14; y <= 27 && !headerInked; ++y)
            headerInked = page.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(headerInked);

    // Custom page: the suggestion starts at (20, 45) and keeps its line breaks.
    c.page = kPageCustom;
    c.suggested = "Chords : Minor , m7 , m6\n\nScales : Dorian , Aeolian , Chromatic\n";
    c.picture = QImage();
    page.fill(Qt::white);
    {
        QPainter g(&page);
        DrawPrintPage(g, c, 500);
    }
    auto inkedRows = [&](int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = 20; x < 300; ++x)
                if (page.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkedRows(38, 46));
    EXPECT_FALSE(inkedRows(49, 53)); // the empty line
    EXPECT_TRUE(inkedRows(56, 80));
    EXPECT_FALSE(inkedRows(100, 220)); // no picture: the text lines alone

    // No keyboard picture yet: the text lines alone.
    c.picture = QImage();
    QPdfWriter pdf(dir.filePath("text.pdf"));
    EXPECT_TRUE(PrintPageOn(pdf, c));
}

TEST(Print, SessionPrintsOnePageAndKeepsThePageSetup)
{
    QTemporaryDir dir;
    FakeDialogs dialogs;
    PrintSession session(dialogs);
    PrintPageContent c = ScalesContent();
    c.picture = QImage(810, 200, QImage::Format_RGB32);
    c.picture.fill(Qt::darkBlue);

    dialogs.outputFile = dir.filePath("page.pdf");
    EXPECT_EQ(session.print(nullptr, c), PrintSession::Outcome::Printed);
    EXPECT_EQ(hvtest::PdfPageCount(dialogs.outputFile), 1);
    ASSERT_TRUE(session.rememberedSetup().has_value());
    EXPECT_EQ(dialogs.seenOrientation, QPageLayout::Portrait);

    // The second print starts from the accepted setup; a cancelled setup keeps it.
    dialogs.acceptSetup = false;
    dialogs.orientation = QPageLayout::Portrait;
    EXPECT_EQ(session.print(nullptr, c), PrintSession::Outcome::Cancelled);
    EXPECT_EQ(dialogs.seenOrientation, QPageLayout::Landscape);
    EXPECT_EQ(session.rememberedSetup()->orientation(), QPageLayout::Landscape);

    // Cancel in the print dialog prints nothing.
    dialogs.acceptSetup = true;
    dialogs.acceptPrint = false;
    dialogs.outputFile = dir.filePath("cancelled.pdf");
    EXPECT_EQ(session.print(nullptr, c), PrintSession::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(dialogs.outputFile));

    // A file that cannot be written is reported, not taken for a print.
    dialogs.acceptPrint = true;
    dialogs.outputFile = dir.filePath("missing/folder/page.pdf");
    EXPECT_EQ(session.print(nullptr, c), PrintSession::Outcome::Failed);
}
