// The update window's download into a temporary Desktop folder: progress, the saved file,
// an existing file left alone, interrupted and refused transfers, hostile names, closing.
#include "FloodServer.h"
#include "PeakMemory.h"
#include "UpdateFixture.h"

#include "support/Eventually.h"
#include "support/NamedChild.h"
#include "support/TabStops.h"
#include "update/NotesText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <zlib.h>

using hv::test::Child;

namespace {

QByteArray Payload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 13);
    return bytes;
}

// The bytes in gzip's format.
QByteArray Gzip(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// That many MiB of zeros in gzip's format, made at once: after a full flush the compressor
// starts afresh, so every MiB past the first compresses to the same bytes, and only the
// trailer (CRC-32 and length of the whole) is worked out.
QByteArray GzipOfZeros(int mebibytes)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const auto compress = [&stream](const QByteArray& in, int flush) {
        QByteArray out(64 * 1024, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        stream.avail_in = uInt(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - qsizetype(stream.avail_out));
        return out;
    };
    const QByteArray first = compress(zeros, Z_FULL_FLUSH);
    const QByteArray next = compress(zeros, Z_FULL_FLUSH);
    QByteArray end = compress({}, Z_FINISH);
    deflateEnd(&stream);
    const uLong one = crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
    uLong crc = one;
    for (int i = 1; i < mebibytes; ++i)
        crc = crc32_combine(crc, one, zeros.size());
    const quint32 length = quint32(qint64(mebibytes) << 20);
    for (int i = 0; i < 4; ++i) {
        end[end.size() - 8 + i] = char((crc >> (8 * i)) & 0xFF);
        end[end.size() - 4 + i] = char((length >> (8 * i)) & 0xFF);
    }
    return first + next.repeated(mebibytes - 1) + end;
}

// The longest time the GUI thread went without running a timer of its own, while this lives.
class GapMeter {
public:
    GapMeter()
    {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        timer_.start(5);
    }
    qint64 LongestMs() const { return std::max(longest_, clock_.elapsed() - last_); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Whether the file at path holds exactly the first size bytes of the server's stream pattern.
bool HoldsThePattern(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != size)
        return false;
    for (qint64 offset = 0; offset < size;) {
        const QByteArray piece = f.read(4 * 1024 * 1024);
        if (piece.isEmpty() || piece != FloodServer::Pattern(offset, piece.size()))
            return false;
        offset += piece.size();
    }
    return true;
}

} // namespace

class WUpdate2Test : public UpdateFixture {
protected:
    WUpdate2& Window(const QString& macPath, const QUrl& root = {})
    {
        window = new WUpdate2(root.isValid() ? root : server.Root(), true, QColor(0xD3, 0xEB, 0xFC), limits);
        window->SetSaveFolder(desktop.path());
        window->MacAppName = macPath;
        window->show();
        return *window;
    }

    // Presses Download and waits for the download's end; returns the saved path (empty: failed).
    QString Download(WUpdate2& w, int timeoutMs = hvt::kEventuallyMs)
    {
        QSignalSpy ended(&w, &WUpdate2::downloadEnded);
        QTest::mouseClick(Child<QPushButton>(&w, "BevelButton1"), Qt::LeftButton);
        EXPECT_TRUE(ended.wait(timeoutMs)) << "the download did not end";
        return ended.isEmpty() ? QString() : ended.first().first().toString();
    }

    void TearDown() override
    {
        delete window.data();
        UpdateFixture::TearDown();
    }

    QPointer<WUpdate2> window;
};

TEST_F(WUpdate2Test, DownloadShowsProgressAndSavesTheFileOnTheDesktop)
{
    const QByteArray body = Payload(200000);
    server.Set("/hvupdate/a/b/Harmovia-1.3.deb", {200, body, {}, TestHttpServer::Send::Pieces, 5, 150, true});
    WUpdate2& w = Window("a/b/Harmovia-1.3.deb");
    EXPECT_FALSE(Child<QLabel>(&w, "STMessage")->isVisible());
    EXPECT_FALSE(Child<QProgressBar>(&w, "ProgressBar1")->isVisible());

    QList<int> values;
    QObject::connect(Child<QProgressBar>(&w, "ProgressBar1"), &QProgressBar::valueChanged,
                     [&values](int v) { values << v; });
    QSignalSpy ended(&w, &WUpdate2::downloadEnded);
    QTest::mouseClick(Child<QPushButton>(&w, "BevelButton1"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>(&w, "STMessage")->text(), "DownloadingHarmovia-1.3.deb...");
    EXPECT_TRUE(Child<QLabel>(&w, "STMessage")->isVisible());
    EXPECT_TRUE(Child<QProgressBar>(&w, "ProgressBar1")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(&w, "BevelButton1")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&w, "BevelButton2")->isEnabled());
    ASSERT_EVENTUALLY_TRUE(!ended.isEmpty());

    const QString saved = desktop.filePath("Harmovia-1.3.deb");
    EXPECT_EQ(ended.first().first().toString(), saved);
    EXPECT_EQ(server.requests, QStringList({"/hvupdate/a/b/Harmovia-1.3.deb"}));
    EXPECT_EQ(DesktopFiles(), QStringList({"Harmovia-1.3.deb"}));
    EXPECT_EQ(Read(saved), body);
    EXPECT_FALSE(QFileInfo(saved).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    // Several steps between 0 and 100 were shown on the way.
    EXPECT_GE(std::count_if(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }), 2);

    EXPECT_EVENTUALLY_TRUE(window.isNull() || !window->isVisible()) << "the window stays open after saving";
    auto* box = qobject_cast<QMessageBox*>(TopLevel("DownloadCompleted"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The new version has beeen downloaded on desktop !");
    EXPECT_FALSE(box->isModal());
}

TEST_F(WUpdate2Test, AnExistingDesktopFileIsKeptAndTheDownloadTakesAFreeName)
{
    QFile mine(desktop.filePath("name.dmg"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();
    server.Set("/hvupdate/name.dmg", TestHttpServer::Ok("new version"));

    EXPECT_EQ(Download(Window("name.dmg")), desktop.filePath("name (2).dmg"));

    EXPECT_EQ(Read(desktop.filePath("name.dmg")), "the user's own file");
    EXPECT_EQ(Read(desktop.filePath("name (2).dmg")), "new version");
    EXPECT_EQ(DesktopFiles().size(), 2);
}

TEST_F(WUpdate2Test, FailedTransfersWriteNothingAndGiveTheButtonsBack)
{
    struct Case {
        const char* name;
        TestHttpServer::Response response;
        qint64 cap;
        const char* reason;
    };
    using Send = TestHttpServer::Send;
    const Case cases[] = {
        {"error page", {404, "<html>Not Found</html>", {}, Send::Whole, 5, 30, true}, 1 << 20, "error: 404"},
        {"server error", {500, "oops", {}, Send::Whole, 5, 30, true}, 1 << 20, "error: 500"},
        {"not modified", {304, "", {}, Send::Whole, 5, 30, true}, 1 << 20, "error: 304"},
        {"redirect without an address", {307, "", {}, Send::Whole, 5, 30, true}, 1 << 20, "gives no address"},
        {"interrupted",
         {200, Payload(100000), {}, Send::CutOff, 6, 30, true},
         1 << 20,
         "broke off the answer"},
        {"stalled", {200, Payload(100000), {}, Send::Never, 5, 30, true}, 1 << 20, "did not answer in time"},
        {"oversized", {200, Payload(5000), {}, Send::Pieces, 3, 20, true}, 4000, "more data than expected"},
        {"oversized, no length",
         {200, Payload(5000), {}, Send::Pieces, 3, 20, false},
         4000,
         "more data than expected"},
    };
    for (const Case& c : cases) {
        limits.downloadBytes = c.cap;
        server.Set("/hvupdate/pkg/file.deb", c.response);
        WUpdate2& w = Window("pkg/file.deb");
        EXPECT_TRUE(Download(w).isEmpty()) << c.name;
        EXPECT_TRUE(DesktopFiles().isEmpty()) << c.name << ": " << DesktopFiles().join(", ").toStdString();
        EXPECT_TRUE(w.isVisible()) << c.name;
        EXPECT_TRUE(Child<QLabel>(&w, "STMessage")->text().startsWith("The download failed.")) << c.name;
        EXPECT_TRUE(Child<QLabel>(&w, "STMessage")->text().contains(c.reason))
            << c.name << ": " << Child<QLabel>(&w, "STMessage")->text().toStdString();
        EXPECT_FALSE(Child<QProgressBar>(&w, "ProgressBar1")->isVisible()) << c.name;
        EXPECT_TRUE(Child<QPushButton>(&w, "BevelButton1")->isEnabled()) << c.name;
        EXPECT_TRUE(Child<QPushButton>(&w, "BevelButton2")->isEnabled()) << c.name;
        EXPECT_EQ(TopLevel("DownloadCompleted"), nullptr) << c.name;
        delete window.data();
    }
}

// Compressed packages (1 GiB of zeros in 1 MB; the same in gzip in gzip in a few hundred bytes)
// were decoded where the window waits, up to the size cap; coding is neither asked for nor taken.
TEST_F(WUpdate2Test, CompressedPackagesAreRefusedWithoutHoldingTheWindow)
{
    const QByteArray bomb = GzipOfZeros(1024);
    const QByteArray layered = Gzip(Gzip(bomb));
    ASSERT_LT(layered.size(), 1000);
    ASSERT_GT(qint64(1024) << 20, limits.downloadBytes);
    using Send = TestHttpServer::Send;
    const auto coded = [](const QByteArray& body, const QByteArray& coding) {
        return TestHttpServer::Response{200, body, {{"Content-Encoding", coding}}, Send::Whole, 5, 30, true};
    };
    const auto raw = [](const QByteArray& answer) {
        return TestHttpServer::Response{0, answer, {}, Send::Raw, 5, 30, true};
    };
    // The rest of an answer: the three layers as a transfer coding, in one chunk.
    const QByteArray chunked = "Transfer-Encoding: gzip, gzip, gzip, chunked\r\n\r\n"
        + QByteArray::number(layered.size(), 16) + "\r\n" + layered + "\r\n0\r\n\r\n";
    struct Case {
        const char* name;
        TestHttpServer::Response answer;
    };
    const Case cases[] = {
        {"gzip bomb", coded(bomb, "gzip")},
        {"three layers", coded(layered, "gzip, gzip, gzip")},
        {"transfer coding", raw("HTTP/1.1 200 OK\r\n" + chunked)},
        {"redirect with a transfer coding",
         raw("HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:1/hvupdate/pkg/file.deb\r\n" + chunked)},
    };
    for (const Case& c : cases) {
        server.heads.clear();
        server.Set("/hvupdate/pkg/file.deb", c.answer);
        WUpdate2& w = Window("pkg/file.deb");
        const GapMeter gaps;
        EXPECT_TRUE(Download(w).isEmpty()) << c.name;
        std::printf("%s: the GUI thread's longest gap %lld ms\n", c.name,
                    static_cast<long long>(gaps.LongestMs()));
        EXPECT_LT(gaps.LongestMs(), 100) << c.name;
        EXPECT_TRUE(DesktopFiles().isEmpty()) << c.name;
        const QString message = Child<QLabel>(&w, "STMessage")->text();
        EXPECT_TRUE(message.startsWith("The download failed.")) << c.name;
        EXPECT_TRUE(message.contains("could not be decoded")) << c.name << ": " << message.toStdString();
        ASSERT_EQ(server.heads.size(), 1) << c.name;
        QList<QByteArray> asked;
        for (const QByteArray& line : server.heads.first().toLower().split('\n')) {
            if (line.startsWith("accept-encoding:"))
                asked.append(line.trimmed());
        }
        EXPECT_EQ(asked, QList<QByteArray>({"accept-encoding: identity"}))
            << server.heads.first().constData();
        delete window.data();
    }
}

TEST_F(WUpdate2Test, ClosingDuringTheDownloadCancelsItAndWritesNothing)
{
    server.Set("/hvupdate/slow.deb", {200, Payload(100000), {}, TestHttpServer::Send::Pieces, 20, 100, true});
    WUpdate2& w = Window("slow.deb");
    QTest::mouseClick(Child<QPushButton>(&w, "BevelButton1"), Qt::LeftButton);
    ASSERT_EVENTUALLY_TRUE(Child<QProgressBar>(&w, "ProgressBar1")->value() > 0) << "no data arrived";
    w.close();
    EXPECT_EVENTUALLY_TRUE(window.isNull());
    EXPECT_TRUE(DesktopFiles().isEmpty()) << DesktopFiles().join(", ").toStdString();
    EXPECT_EQ(TopLevel("DownloadCompleted"), nullptr);
}

TEST_F(WUpdate2Test, HostileFileNamesAreRefusedWithoutARequest)
{
    for (const char* path : {"dir/", "a/..", ".bashrc", "x/name with space.deb", "pkg/x;y.deb"}) {
        WUpdate2& w = Window(path);
        QTest::mouseClick(Child<QPushButton>(&w, "BevelButton1"), Qt::LeftButton);
        EXPECT_EQ(Child<QLabel>(&w, "STMessage")->text(),
                  "The download failed. The server named no usable file name.")
            << path;
        EXPECT_TRUE(Child<QPushButton>(&w, "BevelButton2")->isEnabled()) << path;
        delete window.data();
    }
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(DesktopFiles().isEmpty());
}

TEST_F(WUpdate2Test, UnknownSizeShowsActivity)
{
    server.Set("/hvupdate/nolength.deb",
               {200, Payload(50000), {}, TestHttpServer::Send::Pieces, 4, 150, false});
    WUpdate2& w = Window("nolength.deb");
    int busyMaximum = -1;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (window && Child<QProgressBar>(window, "ProgressBar1")->maximum() == 0)
            busyMaximum = 0;
    });
    probe.start(1);
    EXPECT_FALSE(Download(w).isEmpty());
    EXPECT_EQ(busyMaximum, 0);
}

TEST_F(WUpdate2Test, LaterAndCtrlWCloseTheWindowWithoutARequest)
{
    WUpdate2& later = Window("x.deb");
    QTest::mouseClick(Child<QPushButton>(&later, "BevelButton2"), Qt::LeftButton);
    EXPECT_EVENTUALLY_TRUE(window.isNull());

    WUpdate2& keyed = Window("x.deb");
    QTest::keyClick(Child<QLineEdit>(&keyed, "EditField1"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EVENTUALLY_TRUE(window.isNull());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(WUpdate2Test, TabReachesTheFieldsAndBothButtonsInReadingOrder)
{
    WUpdate2& w = Window("x.deb");
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QList<QWidget*> walk = hv::test::TabWalk(Child<QLineEdit>(&w, "EditField1"));
    EXPECT_EQ(walk.indexOf(Child<QPushButton>(&w, "BevelButton2")) + 1,
              walk.indexOf(Child<QPushButton>(&w, "BevelButton1")))
        << "Later, then Download";
    EXPECT_GT(walk.indexOf(Child<QPushButton>(&w, "BevelButton2")), 0);
    EXPECT_TRUE(server.requests.isEmpty()) << "Tab pressed nothing";
}

TEST_F(WUpdate2Test, NothingIsWrittenOutsideTheGivenFolder)
{
    server.Set("/hvupdate/x.deb", TestHttpServer::Ok("data"));
    EXPECT_FALSE(Download(Window("x.deb")).isEmpty());
    for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(QDir(folder).isEmpty() || !QDir(folder).exists()) << folder.toStdString();
    }
}

TEST_F(WUpdate2Test, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    server.Set("/hvupdate/x.deb", TestHttpServer::Ok("data"));
    QFile blocker(desktop.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WUpdate2& w = Window("x.deb");
    const QString folder = desktop.filePath("not-a-folder/" + QString("inside-").repeated(30));
    w.SetSaveFolder(folder);

    EXPECT_TRUE(Download(w).isEmpty());
    EXPECT_TRUE(Child<QLabel>(&w, "STMessage")
                    ->text()
                    .startsWith("The download failed. The file could not be written:"));
    EXPECT_TRUE(Child<QPushButton>(&w, "BevelButton1")->isEnabled());
    EXPECT_EQ(DesktopFiles(), QStringList({"not-a-folder"}));

    // The one line cuts a long path: a message box shows the path and the reason, wrapped whole.
    auto* box = qobject_cast<QMessageBox*>(TopLevel("DownloadWriteFailed"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The download failed.");
    EXPECT_EQ(box->informativeText(), "The file could not be written:\n" + folder + "\nNot a directory");
    auto* shown = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(shown, nullptr);
    EXPECT_EVENTUALLY_TRUE(shown->isVisible() && shown->width() > 0
                           && shown->heightForWidth(shown->width()) <= shown->height()
                           && shown->minimumSizeHint().width() <= shown->width())
        << "the text does not fit the box";
    EXPECT_FALSE(box->isModal());
}

TEST(WUpdate2Folder, DesktopWhenThereIsOneElseDownloads)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    ASSERT_FALSE(QFileInfo::exists(desktop)) << "the test home has no Desktop yet";
    EXPECT_EQ(WUpdate2::DefaultSaveFolder(),
              QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    ASSERT_TRUE(QDir().mkpath(desktop));
    EXPECT_EQ(WUpdate2::DefaultSaveFolder(), desktop);
    QDir(desktop).removeRecursively();
}

TEST_F(WUpdate2Test, FastLargeDownloadsAreWrittenAsTheyArriveWithFlatMemory)
{
    constexpr qint64 MB = 1024 * 1024;
    FloodServer flood;
    ASSERT_TRUE(flood.IsListening());
    struct Case {
        const char* name;
        FloodServer::Answer answer;
        qint64 cap;
        qint64 saved; // bytes of the saved file; -1: refused
    };
    const Case cases[] = {
        {"endless, chunked", {-1, true, false}, 64 * MB, -1},
        {"oversized, no length", {200 * MB, false, false}, 64 * MB, -1},
        {"300 MB", {300'000'000, false, true}, UpdateSite::Limits().downloadBytes, 300'000'000},
    };
    for (const Case& c : cases) {
        limits.downloadBytes = c.cap;
        flood.Set(c.answer);
        WUpdate2& w = Window("pkg/big.deb", flood.Root());
        PeakMemory memory;
        const QString saved = Download(w, 180000);
        EXPECT_LT(memory.GrowthMb(), 32) << c.name;
        if (c.saved < 0) {
            EXPECT_TRUE(saved.isEmpty()) << c.name;
            EXPECT_TRUE(Child<QLabel>(&w, "STMessage")->text().contains("more data than expected")) << c.name;
            EXPECT_TRUE(DesktopFiles().isEmpty())
                << c.name << ": " << DesktopFiles().join(", ").toStdString();
            delete window.data();
        } else {
            EXPECT_EQ(saved, desktop.filePath("big.deb")) << c.name;
            EXPECT_TRUE(HoldsThePattern(saved, c.saved)) << c.name;
            QFile::remove(saved);
        }
    }
}

TEST_F(WUpdate2Test, HeadsWithoutEndEndTheDownloadInTheSizeMessageAtOnceWithFlatMemory)
{
    FloodServer flood;
    ASSERT_TRUE(flood.IsListening());
    for (const HostileHead& c : kHostileHeads) {
        flood.Set({1000, false, true, c.head});
        WUpdate2& w = Window("pkg/big.deb", flood.Root());
        PeakMemory memory;
        std::chrono::steady_clock::time_point endedAt;
        QObject::connect(&w, &WUpdate2::downloadEnded,
                         [&endedAt] { endedAt = std::chrono::steady_clock::now(); });
        EXPECT_TRUE(Download(w).isEmpty()) << c.name;
        EXPECT_EQ(Child<QLabel>(&w, "STMessage")->text(),
                  "The download failed. The server sent more data than expected.")
            << c.name;
        EXPECT_LT(memory.GrowthMb(), 16) << c.name;
        EXPECT_LT(endedAt - flood.AnsweredAt(), std::chrono::seconds(1)) << c.name;
        EXPECT_TRUE(DesktopFiles().isEmpty()) << c.name << ": " << DesktopFiles().join(", ").toStdString();
        delete window.data();
    }
}

TEST_F(WUpdate2Test, APathThatMakesNoValidAddressSaysSoWithoutARequest)
{
    WUpdate2& w = Window("pkg/a\tb/x.deb");
    QTest::mouseClick(Child<QPushButton>(&w, "BevelButton1"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>(&w, "STMessage")->text(), "The download failed. The address is not valid.");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(WUpdate2Test, ADownloadThatNeverStallsStillEndsAtTheOverallLimit)
{
    limits.downloadStallMs = 3000;
    limits.downloadTotalMs = 700;
    server.Set("/hvupdate/slow.deb", {200, Payload(100000), {}, TestHttpServer::Send::Pieces, 50, 100, true});
    WUpdate2& w = Window("slow.deb");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Download(w).isEmpty());
    EXPECT_GE(clock.elapsed(), limits.downloadTotalMs - 50);
    EXPECT_EQ(Child<QLabel>(&w, "STMessage")->text(),
              "The download failed. The transfer took longer than allowed.");
    EXPECT_TRUE(DesktopFiles().isEmpty());
}

TEST_F(WUpdate2Test, PathsThatAServerCouldReadOtherwiseAreRefusedWithoutARequest)
{
    const char* paths[] = {"x/#/y.dmg",        "a/../../../../x.dmg", "a/./x.dmg",      "a//x.dmg",
                           "/x.dmg",           "x?y/z.dmg",           "a/%2e%2E/x.dmg", "a%2Fb/x.dmg",
                           "a%5c..%5cb/x.dmg", "a\\b/x.dmg",          "a/%252e/x.dmg",  "%2e/x.dmg"};
    for (const char* path : paths) {
        WUpdate2& w = Window(path);
        QTest::mouseClick(Child<QPushButton>(&w, "BevelButton1"), Qt::LeftButton);
        EXPECT_EQ(Child<QLabel>(&w, "STMessage")->text(),
                  "The download failed. The server named no usable download path.")
            << path;
        EXPECT_TRUE(Child<QPushButton>(&w, "BevelButton1")->isEnabled()) << path;
        delete window.data();
    }
    EXPECT_TRUE(server.requests.isEmpty()) << server.requests.join(", ").toStdString();
    EXPECT_TRUE(DesktopFiles().isEmpty());
}

TEST_F(WUpdate2Test, TheMessageSaysWhetherTheFileWentToTheDesktopOrToDownloads)
{
    const QString desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_FALSE(QFileInfo::exists(desktopFolder)) << "the test home has no Desktop yet";
    server.Set("/hvupdate/x.deb", TestHttpServer::Ok("data"));
    struct Case {
        bool withDesktop;
        QString folder;
        const char* message;
    };
    const Case cases[] = {
        {false, downloads, "The new version has been downloaded into the Downloads folder."},
        {true, desktopFolder, "The new version has beeen downloaded on desktop !"},
    };
    for (const Case& c : cases) {
        if (c.withDesktop) {
            ASSERT_TRUE(QDir().mkpath(desktopFolder));
        }
        WUpdate2& w = Window("x.deb");
        w.SetSaveFolder(QString());
        EXPECT_EQ(Download(w), QDir(c.folder).filePath("x.deb")) << c.message;
        auto* box = qobject_cast<QMessageBox*>(TopLevel("DownloadCompleted"));
        ASSERT_NE(box, nullptr) << c.message;
        EXPECT_EQ(box->text().toStdString(), c.message);
        EXPECT_EQ(box->informativeText(), QDir::toNativeSeparators(QDir(c.folder).filePath("x.deb")));
        delete box;
    }
    QDir(desktopFolder).removeRecursively();
    QDir(downloads).removeRecursively();
}

TEST_F(WUpdate2Test, NotesOfAMillionLetterWordOpenInUnderASecond)
{
    const QString word(1000000, u'W');
    const QString words = QString("WWWWWWWWW ").repeated(100000);
    for (const QString& notes : {word, words}) {
        WUpdate2& w = Window("x.deb");
        QElapsedTimer clock;
        clock.start();
        w.SetNotes(notes);
        Child<QTextEdit>(&w, "VersionField")->document()->size(); // the whole text laid out
        w.grab(); // and the window painted
        EXPECT_LT(clock.elapsed(), 1000) << notes.left(12).toStdString();
        EXPECT_TRUE(
            Child<QTextEdit>(&w, "VersionField")->toPlainText().startsWith(notes.left(NotesText::kMaxWord)));
        delete window.data();
    }
}
