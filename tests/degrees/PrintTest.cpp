#include "FakeTitles.h"
#include "PdfPages.h"

#include "degrees/CustomSuggestions.h"
#include "degrees/DegreeTexts.h"
#include "degrees/PrintPage.h"
#include "degrees/PrintSession.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/Selection.h"
#include "support/TextKeys.h"
#include "theory/Commun.h"
#include "theory/IntervalSpelling.h"
#include "theory/TonalityManager.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>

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

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The page of a degree list in a key (0 to 11) and spelling, its key and notes named as the
// main window names them: by the row's intervals, or by the key's names where it gives none.
PrintPageContent PageOf(int page, std::string_view composition, std::string_view intervals, int key,
                        bool flats)
{
    TonalityManager manager;
    manager.Tonality_Init();
    const std::vector<std::string> keys = flats ? manager.Tonalite_Bemol() : manager.Tonalite_Diese();
    manager.ManageTonality(key);
    const QList<int> degrees = hv::DegreesFromText(FromView(composition));
    const hv::DegreeNumbers numbers = hv::DegreeNumbersOf(intervals);
    const auto spelled = [&manager](int i) { return QString::fromStdString(manager.NoteName(i)); };

    PrintPageContent c;
    c.page = page;
    c.keyText = QString::fromStdString(keys[size_t(key)]);
    c.noteNames = PrintNoteNames(degrees, key, [&](int value, int mode) {
        return hv::NoteTitle(mode, value, key, degrees, numbers, spelled);
    });
    c.productLine = ProductLine("1.0", "https://www.quorvane.com");
    return c;
}

PrintPageContent RowPage(int page, int row, int key, bool flats)
{
    const auto r = size_t(row);
    if (page == kPageChords) {
        PrintPageContent c
            = PageOf(page, Commun::TabChordComposition[r], Commun::TabChordIntervals[r], key, flats);
        c.chordText = FromView(Commun::TabChordName[r]);
        return c;
    }
    PrintPageContent c
        = PageOf(page, Commun::TabScaleComposition[r], Commun::TabScaleIntervals[r], key, flats);
    c.scaleText = FromView(Commun::TabScaleName[r]);
    return c;
}

// The custom page with every box ticked, in a key and spelling, and a suggestion under it.
PrintPageContent CustomPage(int key, bool flats)
{
    PrintPageContent c = PageOf(kPageCustom, "1,2,3,4,5,6,7,8,9,10,11,12", "", key, flats);
    c.suggested = "Chords : Minor , m7 , m6\n\nScales : Dorian , Aeolian , Chromatic\n";
    return c;
}

// The custom page of a set of ticked boxes (bit k for box k + 1) in a key and spelling, with the
// suggestion the window shows for it.
PrintPageContent TickedPage(unsigned ticks, int key, bool flats)
{
    std::array<bool, 12> ticked{};
    for (size_t k = 0; k < ticked.size(); ++k)
        ticked[k] = ((ticks >> k) & 1U) != 0;
    const CustomSearch found = SearchCustomNotes(ticked);
    const std::string composition = found.notes.join(u',').toStdString();
    PrintPageContent c = PageOf(kPageCustom, composition, "", key, flats);
    if (found.suggestion.visible)
        c.suggested = found.suggestion.text;
    return c;
}

// The page's words in lines from the top, each line from the left.
hvtest::PdfPageWords InLines(hvtest::PdfPageWords words)
{
    std::stable_sort(words.begin(), words.end(), [](const hvtest::PdfWord& a, const hvtest::PdfWord& b) {
        return std::pair(qRound(a.box.top()), a.box.left()) < std::pair(qRound(b.box.top()), b.box.left());
    });
    return words;
}

// A custom page whose header runs past x 300 (as a wider system font may make it): the
// suggestion moves down under the product line.
PrintPageContent LongCustomPage()
{
    PrintPageContent c = CustomPage(1, false);
    c.noteNames += c.noteNames;
    return c;
}

// The words of the first page where two of them overlap, with the page's header; empty when
// no page has any.
QString FirstOverprint(const QList<hvtest::PdfPageWords>& pages, const QList<PrintPageContent>& contents)
{
    for (qsizetype p = 0; p < pages.size() && p < contents.size(); ++p) {
        const QString overlap = hvtest::OverlappingWords(pages[p]);
        if (!overlap.isEmpty())
            return PrintHeaderLine(contents[p]).value_or(QString()) + ": " + overlap;
    }
    return {};
}

const hvtest::PdfWord* FindWord(const hvtest::PdfPageWords& words, const QString& text)
{
    for (const hvtest::PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Each content on a page of its own of one PDF file, as PrintPageOn draws one page, on the printer
// the print session makes. The printable area in points from the page's top-left corner, or
// nothing when the file could not be written.
std::optional<QRectF> PrintEach(const QList<PrintPageContent>& contents, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter g;
    if (!g.begin(&printer))
        return std::nullopt;
    g.scale(printer.logicalDpiX() / 72.0, printer.logicalDpiY() / 72.0);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    for (qsizetype i = 0; i < contents.size(); ++i) {
        if (i > 0 && !printer.newPage())
            return std::nullopt;
        DrawPrintPage(g, contents[i], printable.width());
    }
    if (!g.end())
        return std::nullopt;
    return printable;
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

// A root and its fifth find nineteen scales, which wrap onto several lines: the keyboard picture
// moves down under them, whole, with the product line beside the header or under it.
TEST(Print, TheKeyboardPictureStandsUnderAWrappedSuggestion)
{
    PrintPageContent beside = TickedPage(0b000010000001, 0, false);
    PrintPageContent below = beside;
    below.noteNames = LongCustomPage().noteNames;
    const struct {
        PrintPageContent content;
        int width; // the printable width: A4 less margins of 20 points
    } cases[] = {{beside, 555}, {below, 555}};
    const auto drawn = [](const PrintPageContent& c, int width) {
        QImage page(width + 40, 842, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter g(&page);
        DrawPrintPage(g, c, width);
        return page;
    };
    for (auto [c, width] : cases) {
        SCOPED_TRACE(PrintHeaderLine(c).value_or(QString()).toStdString() + ", width "
                     + std::to_string(width));
        ASSERT_FALSE(c.suggested.isEmpty());
        // The text alone, then with the picture, which would hide the text it covered.
        const QImage text = drawn(c, width);
        int textBottom = -1;
        int textRight = -1;
        for (int y = 0; y < text.height(); ++y) {
            for (int x = 0; x < text.width(); ++x) {
                if (text.pixelColor(x, y) != QColor(Qt::white)) {
                    textBottom = y;
                    textRight = std::max(textRight, x);
                }
            }
        }
        c.picture = QImage(950, 240, QImage::Format_RGB32);
        c.picture.fill(Qt::red);
        const QImage page = drawn(c, width);
        int pictureTop = -1;
        int pictureBottom = -1;
        for (int y = 0; y < page.height(); ++y) {
            if (page.pixelColor(20, y) == QColor(Qt::red)) {
                pictureTop = pictureTop < 0 ? y : pictureTop;
                pictureBottom = y;
            }
        }
        EXPECT_LT(textRight, 20 + width);
        EXPECT_GT(pictureTop, textBottom);
        EXPECT_EQ(pictureBottom - pictureTop + 1, PrintPictureSize(c.picture.size(), width).height());
    }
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

// The product line stands at x 300 beside the header unless the header's notes run up to it:
// then it takes a line of its own under the header, and never prints over a note.
TEST(Print, TheProductLineNeverPrintsOverTheHeader)
{
    if (hvtest::PdfToText().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    // Where the product line must stand; "either" where the system font decides.
    enum class Place { Beside, Below, Either };
    const struct {
        const char* what;
        PrintPageContent content;
        Place place;
    } cases[] = {
        {"C Major", RowPage(kPageScales, 0, 0, false), Place::Beside},
        {"B Melodic Minor (Ascending), sharps", RowPage(kPageScales, 2, 11, false), Place::Below},
        {"B Melodic Minor (Ascending), flats", RowPage(kPageScales, 2, 11, true), Place::Below},
        {"D# Diminished (W-T) Altered", RowPage(kPageScales, 22, 3, false), Place::Below},
        {"every note ticked, with a suggestion", CustomPage(1, true), Place::Either},
        {"a custom header as long as a scale's, with a suggestion", LongCustomPage(), Place::Below},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        ASSERT_TRUE(PrintPageOn(printer, c.content));
        if (const QByteArray out = qgetenv("HV_TEST_OUTPUT"); !out.isEmpty())
            QFile::copy(path, QString::fromLocal8Bit(out) + "/printed-" + QString::fromUtf8(c.what) + ".pdf");
        const std::optional<QList<hvtest::PdfPageWords>> pages = hvtest::PdfWords(path);
        ASSERT_TRUE(pages.has_value());
        ASSERT_EQ(pages->size(), 1);
        const hvtest::PdfPageWords& words = pages->front();
        EXPECT_EQ(hvtest::OverlappingWords(words).toStdString(), "");

        // Where the product line went, against the header's first word (the leftmost, topmost)
        // and its last note.
        const hvtest::PdfWord* product = FindWord(words, QStringLiteral("Harmovia"));
        ASSERT_NE(product, nullptr);
        ASSERT_FALSE(words.isEmpty());
        QRectF first = words.front().box;
        for (const hvtest::PdfWord& w : words) {
            if (std::pair(w.box.left(), w.box.top()) < std::pair(first.left(), first.top()))
                first = w.box;
        }
        double headerEnd = 0;
        for (const hvtest::PdfWord& w : words) {
            if (w.box.top() < first.bottom() && w.box.bottom() > first.top() && w.box != product->box
                && w.box.left() < product->box.left())
                headerEnd = std::max(headerEnd, w.box.right());
        }
        EXPECT_NEAR(product->box.left() - first.left(), 280, 1.0);
        const bool beside = product->box.top() < first.bottom();
        if (c.place != Place::Either) {
            EXPECT_EQ(beside, c.place == Place::Beside);
        }
        if (beside) {
            EXPECT_LT(headerEnd, product->box.left());
        }
        // The suggestion comes after the product line, whichever line it took.
        if (const hvtest::PdfWord* found = FindWord(words, QStringLiteral("Found"))) {
            EXPECT_GE(found->box.top(), product->box.bottom());
        }
    }
}

// Every scale and chord in every key and spelling, and the custom page with every box ticked:
// no page has two words printed over each other.
TEST(Print, NoScaleOrChordPageOverprints)
{
    if (hvtest::PdfToText().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QList<PrintPageContent> contents;
    for (const bool flats : {false, true}) {
        for (int key = 0; key < 12; ++key) {
            for (int row = 0; row < Commun::kScaleRows; ++row)
                contents << RowPage(kPageScales, row, key, flats);
            for (int row = 0; row < Commun::kChordRows; ++row)
                contents << RowPage(kPageChords, row, key, flats);
            contents << CustomPage(key, flats);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    ASSERT_TRUE(PrintEach(contents, path));
    const std::optional<QList<hvtest::PdfPageWords>> pages = hvtest::PdfWords(path);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), contents.size());
    EXPECT_EQ(FirstOverprint(*pages, contents).toStdString(), "");
    for (const hvtest::PdfPageWords& words : *pages)
        ASSERT_NE(FindWord(words, QStringLiteral("Harmovia")), nullptr);
}

// Every set of two to twelve ticked boxes whose notes suggest chords or scales (493 pages), each in
// a key and spelling of its own (all twelve keys, sharps and flats in turn): the suggestion's
// lines wrap within the printable area, and every name is printed, in order.
TEST(Print, CustomPageSuggestionsWrapWithinThePageAndKeepEveryName)
{
    if (hvtest::PdfToText().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QList<PrintPageContent> contents;
    for (unsigned ticks = 0; ticks < 4096; ++ticks) {
        if (std::popcount(ticks) < 2)
            continue;
        const int n = int(contents.size());
        PrintPageContent c = TickedPage(ticks, n % 12, n / 12 % 2 == 1);
        if (!c.suggested.isEmpty())
            contents << c;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.pdf"));
    const std::optional<QRectF> printable = PrintEach(contents, path);
    ASSERT_TRUE(printable.has_value());
    const std::optional<QList<hvtest::PdfPageWords>> pages = hvtest::PdfWords(path);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), contents.size());
    for (qsizetype p = 0; p < pages->size(); ++p) {
        const PrintPageContent& c = contents[p];
        SCOPED_TRACE(PrintHeaderLine(c).value_or(QString()).toStdString());
        const hvtest::PdfPageWords words = InLines((*pages)[p]);
        for (const hvtest::PdfWord& w : words) {
            ASSERT_TRUE(printable->contains(w.box))
                << w.text.toStdString() << " at " << w.box.left() << ".." << w.box.right() << " x "
                << w.box.top() << ".." << w.box.bottom() << " in " << printable->right() << " x "
                << printable->bottom();
        }
        QStringList printed;
        for (const hvtest::PdfWord& w : words)
            printed << w.text;
        const QString suggestion
            = (Strings::SuggestedChord() + QStringLiteral(" : ") + c.suggested).simplified();
        const QString found = Strings::SuggestedChord().split(u' ').front();
        ASSERT_TRUE(printed.contains(found));
        ASSERT_EQ(printed.mid(printed.indexOf(found)).join(u' ').toStdString(), suggestion.toStdString());
    }
}
