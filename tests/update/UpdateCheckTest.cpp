// The update check against a loopback server: what it asks for, what it records, and how it
// ends for newer, equal, malformed, failing, slow, oversized and redirected answers.
#include "FloodServer.h"
#include "LoopbackCertificate.h"
#include "PeakMemory.h"
#include "UpdateFixture.h"

#include "platform/GeneralUtilities.h"
#include "support/NamedChild.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLineEdit>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using hv::test::Child;

namespace {

const QByteArray kNotes = "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 What's new\\par - faster}";
const QDateTime kOldCheck(QDate(2020, 1, 2), QTime(3, 4, 5));

TestHttpServer::Response Redirect(const QByteArray& target)
{
    return {302, "", {{"Location", target}}, TestHttpServer::Send::Whole, 5, 30, true};
}

// What the loopback https server shows.
QSslConfiguration LoopbackTls()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(LoopbackCertificate::kCertificate)));
    tls.setPrivateKey(QSslKey(QByteArray(LoopbackCertificate::kKey), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// Has Qt's requests trust the loopback certificate, or not, while it lives.
class TrustedCertificate {
public:
    explicit TrustedCertificate(bool trusted) : saved_(QSslConfiguration::defaultConfiguration())
    {
        if (!trusted)
            return;
        QSslConfiguration trusting = saved_;
        trusting.addCaCertificate(QSslCertificate(QByteArray(LoopbackCertificate::kCertificate)));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(saved_); }

private:
    QSslConfiguration saved_;
};

} // namespace

using Outcome = UpdateCheck::Outcome;

TEST_F(UpdateFixture, NewerVersionRequestsNotesAndOffersThemInTheWindow)
{
    server.Set("/hvupdate/HVversion.txt",
               TestHttpServer::Ok("1.2.0.1%mac/Harmovia-1.2.0.1.deb%win/Setup.exe\r\n"));
    server.Set("/hvupdate/HVversion1201.rtf", TestHttpServer::Ok(kNotes));

    EXPECT_EQ(RunCheck(false), Outcome::Offered);

    EXPECT_EQ(server.requests, QStringList({"/hvupdate/HVversion.txt", "/hvupdate/HVversion1201.rtf"}));
    WUpdate2* w = check->Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Update");
    EXPECT_EQ(w->size(), QSize(460, 430));
    EXPECT_EQ(Child<QTextEdit>(w, "VersionField")->toPlainText(), "What's new\n- faster");
    EXPECT_EQ(Child<QLineEdit>(w, "EditField1")->text(),
              "A new version is available. Would you like to download it now ?");
    EXPECT_EQ(w->MacAppName, "mac/Harmovia-1.2.0.1.deb");
    EXPECT_EQ(w->WinAppName, "win/Setup.exe");
    EXPECT_EQ(w->VersionNumber, "1201");
    // The window background setting is off here: the window follows the desktop's colours.
    ASSERT_FALSE(prefs.Pref_Interface_WithBackGround);
    EXPECT_FALSE(hv::HasOwnBackground(w));
    EXPECT_TRUE(prefs.Pref_LastDayCheck.isValid());
    EXPECT_FALSE(messageTimer.isActive());
}

TEST_F(UpdateFixture, ComparisonDecidesBetweenOfferAndLatest)
{
    struct Case {
        const char* app;
        const char* server;
        Outcome outcome;
    };
    const Case cases[] = {
        {"1.2", "1.2.0.0", Outcome::Latest},
        {"1.2", "1.2.0.1", Outcome::Offered},
        {"1.2.1", "1.3.0.0", Outcome::Offered},
        {"1.2.1", "1.3", Outcome::Offered},
    };
    for (const Case& c : cases) {
        server.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok(QByteArray(c.server) + "%x.deb%y"));
        EXPECT_EQ(RunCheck(false, c.app), c.outcome) << c.app << " vs " << c.server;
    }
}

TEST_F(UpdateFixture, LatestVersionArmsTheMainWindowsMessageOnlyWhenAsked)
{
    server.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok("1.2.0.0%x.deb%y"));
    prefs.Pref_LastDayCheck = kOldCheck;

    EXPECT_EQ(RunCheck(false), Outcome::Latest);
    EXPECT_FALSE(messageTimer.isActive());
    EXPECT_GT(prefs.Pref_LastDayCheck, kOldCheck); // recorded also when nothing is newer

    EXPECT_EQ(RunCheck(true), Outcome::Latest);
    EXPECT_TRUE(messageTimer.isActive());
    EXPECT_EQ(server.requests.count("/hvupdate/HVversion.txt"), 2);
    EXPECT_EQ(server.requests.size(), 2); // no notes asked for
}

TEST_F(UpdateFixture, MalformedVersionFilesOfferNothingAndKeepTheLastCheckDate)
{
    const QByteArray replies[] = {"1.3%x.deb",    "1.3%x.deb%y%z",   "%x.deb%y",
                                  "1.3b%x.deb%y", "../../1%x.deb%y", "<html><body>Welcome</body></html>"};
    for (const QByteArray& reply : replies) {
        prefs.Pref_LastDayCheck = kOldCheck;
        server.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok(reply));
        EXPECT_EQ(RunCheck(false), Outcome::Failed) << reply.constData();
        EXPECT_EQ(prefs.Pref_LastDayCheck, kOldCheck) << reply.constData();
        EXPECT_EQ(check->Window(), nullptr);
    }
    EXPECT_FALSE(server.requests.join(' ').contains(".rtf"));
}

TEST_F(UpdateFixture, ErrorStatusIsAFailureThatOnlyAnAskedCheckReports)
{
    for (int status : {404, 500}) {
        // A well-formed body does not make an error page an answer.
        server.Set("/hvupdate/HVversion.txt",
                   {status, "9.9%x.deb%y", {}, TestHttpServer::Send::Whole, 5, 30, true});
        prefs.Pref_LastDayCheck = kOldCheck;

        EXPECT_EQ(RunCheck(false), Outcome::Failed) << status;
        EXPECT_EQ(TopLevel("UpdateCheckFailed"), nullptr) << "an automatic check stays silent";

        EXPECT_EQ(RunCheck(true), Outcome::Failed) << status;
        auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
        ASSERT_NE(box, nullptr) << status;
        EXPECT_EQ(box->text(), "The check for update failed.");
        EXPECT_TRUE(box->informativeText().contains(QString::number(status)));
        EXPECT_FALSE(box->isModal());
        delete box;
        EXPECT_EQ(prefs.Pref_LastDayCheck, kOldCheck);
    }
}

TEST_F(UpdateFixture, AServerNobodyAnswersForIsReportedAsUnreachable)
{
    // A refused connection brings no HTTP status at all: there is no error code to report.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    siteRoot = QUrl(QStringLiteral("http://127.0.0.1:%1/hvupdate/").arg(closed.serverPort()));
    closed.close();

    EXPECT_EQ(RunCheck(true), Outcome::Failed);
    auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText().toStdString(), "The server could not be reached.");
}

TEST_F(UpdateFixture, StalledServerEndsInATimeOut)
{
    server.Set("/hvupdate/HVversion.txt", {200, "1.3%x.deb%y", {}, TestHttpServer::Send::Never, 5, 30, true});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunCheck(true), Outcome::Failed);
    EXPECT_GE(clock.elapsed(), limits.checkTimeoutMs - 50);
    auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), "The server did not answer in time.");
}

TEST_F(UpdateFixture, OversizedVersionFileIsRefused)
{
    const QByteArray big = "1.3%x.deb%" + QByteArray(5000, 'y');
    for (bool withLength : {true, false}) {
        server.Set("/hvupdate/HVversion.txt", {200, big, {}, TestHttpServer::Send::Whole, 5, 30, withLength});
        EXPECT_EQ(RunCheck(true), Outcome::Failed);
        auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->informativeText(), "The server sent more data than expected.");
        delete box;
    }
}

TEST_F(UpdateFixture, RedirectToPlainHttpIsNotFollowed)
{
    server.Set("/hvupdate/HVversion.txt", Redirect(server.Root().toString().toUtf8() + "elsewhere.txt"));
    server.Set("/hvupdate/elsewhere.txt", TestHttpServer::Ok("9.9%x.deb%y"));

    EXPECT_EQ(RunCheck(false), Outcome::Failed);
    EXPECT_EQ(server.requests, QStringList({"/hvupdate/HVversion.txt"}));
}

TEST_F(UpdateFixture, MissingNotesStillOfferTheVersion)
{
    server.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok("1.3%x.deb%y"));
    EXPECT_EQ(RunCheck(false), Outcome::Offered);
    ASSERT_NE(check->Window(), nullptr);
    EXPECT_TRUE(Child<QTextEdit>(check->Window(), "VersionField")->toPlainText().isEmpty());
}

TEST_F(UpdateFixture, ASecondRequestJoinsTheCheckInFlight)
{
    server.Set("/hvupdate/HVversion.txt",
               {200, "1.2%x.deb%y", {}, TestHttpServer::Send::Pieces, 2, 100, true});
    UpdateCheck& c = Check();
    QSignalSpy ended(&c, &UpdateCheck::finished);
    c.TestForUpdate(false);
    c.TestForUpdate(true);
    ASSERT_EVENTUALLY_TRUE(!ended.isEmpty());
    QTest::qWait(200);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(messageTimer.isActive()); // the user's request made it speak
}

TEST_F(UpdateFixture, APlainHttpRootOffTheMachineIsRefusedWithoutARequest)
{
    UpdateCheck::Setup setup;
    setup.siteRoot = QUrl("http://192.0.2.1/hvupdate/"); // never contacted: refused first
    setup.appVersion = "1.2";
    setup.prefs = &prefs;
    setup.frontMessageTimer = [this] { return &messageTimer; };
    UpdateCheck refusing(std::move(setup));
    QSignalSpy ended(&refusing, &UpdateCheck::finished);
    refusing.TestForUpdate(true);
    ASSERT_TRUE(ended.wait(1000));
    EXPECT_EQ(ended.first().first().value<Outcome>(), Outcome::Failed);
    auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), "The server's address is not a secure one.");
}

TEST_F(UpdateFixture, AnEndlessFastVersionFileEndsInTheSizeMessageWithFlatMemory)
{
    FloodServer flood;
    ASSERT_TRUE(flood.IsListening());
    siteRoot = flood.Root();
    // The fixture's 400 ms would leave the request 100 ms after the stall below: under the
    // sanitizers on a loaded machine its connection alone took longer, and it ended as too slow.
    limits.checkTimeoutMs = 5000;
    for (bool chunked : {true, false}) {
        flood.Set({-1, chunked, false});
        PeakMemory memory;
        UpdateCheck& c = Check();
        QSignalSpy ended(&c, &UpdateCheck::finished);
        c.TestForUpdate(true);
        // The launch check starts while the window is still being built: the GUI thread is
        // busy for a while.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EVENTUALLY_TRUE(!ended.isEmpty()) << chunked;
        auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
        ASSERT_NE(box, nullptr) << chunked;
        EXPECT_EQ(box->informativeText(), "The server sent more data than expected.") << chunked;
        EXPECT_LT(memory.GrowthMb(), 32) << chunked;
        delete box;
    }
}

TEST_F(UpdateFixture, HeadsWithoutEndEndInTheSizeMessageAtOnceWithFlatMemory)
{
    FloodServer flood;
    ASSERT_TRUE(flood.IsListening());
    siteRoot = flood.Root();
    for (const HostileHead& c : kHostileHeads) {
        flood.Set({11, false, true, c.head});
        PeakMemory memory;
        UpdateCheck& check = Check();
        std::chrono::steady_clock::time_point endedAt;
        QObject::connect(&check, &UpdateCheck::finished,
                         [&endedAt] { endedAt = std::chrono::steady_clock::now(); });
        QSignalSpy ended(&check, &UpdateCheck::finished);
        check.TestForUpdate(true);
        ASSERT_EVENTUALLY_TRUE(!ended.isEmpty()) << c.name;
        auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->informativeText(), "The server sent more data than expected.") << c.name;
        EXPECT_LT(memory.GrowthMb(), 16) << c.name;
        EXPECT_LT(endedAt - flood.AnsweredAt(), std::chrono::seconds(1)) << c.name;
        delete box;
    }
}

TEST_F(UpdateFixture, AnswersThatAreCutOrCannotBeReadSaySo)
{
    using Send = TestHttpServer::Send;
    auto raw = [](const QByteArray& answer) {
        return TestHttpServer::Response{0, answer, {}, Send::Raw, 5, 30, true};
    };
    const QByteArray version = "1.2%x.deb%y";
    struct Case {
        std::string name;
        TestHttpServer::Response answer;
        std::string message; // empty: the check ends well
    };
    std::vector<Case> cases = {
        {"early hints before the answer",
         raw("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n"
             + version),
         ""},
        {"only 100 Continue", raw("HTTP/1.1 100 Continue\r\n\r\n"), "The server broke off the answer."},
        {"reset mid-body",
         {200, QByteArray(3000, 'x'), {}, Send::CutOff, 6, 30, true},
         "The server broke off the answer."},
        {"truncated body", raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1.2%x"),
         "The server broke off the answer."},
        {"missing last chunk",
         raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb\r\n" + version + "\r\n"),
         "The server broke off the answer."},
        {"garbage status line", raw("GARBAGE\r\n\r\n" + version),
         "The server sent an answer that cannot be read."},
    };
    // Only these point elsewhere. No conditional request is sent and no choice is made: any other
    // 3xx, with an address or not, is an answer with an error.
    for (const int status : {301, 302, 303, 307, 308}) {
        cases.push_back({std::to_string(status) + " without Location",
                         {status, "", {}, Send::Whole, 5, 30, true},
                         "The server's redirect gives no address."});
    }
    for (const int status : {300, 304, 305, 399}) {
        cases.push_back({std::to_string(status) + " with a Location",
                         {status, "", {{"Location", "/hvupdate/HVversion.txt"}}, Send::Whole, 5, 30, true},
                         "The server answered with an error: " + std::to_string(status)});
        cases.push_back({std::to_string(status) + " without Location",
                         {status, "", {}, Send::Whole, 5, 30, true},
                         "The server answered with an error: " + std::to_string(status)});
    }
    for (const Case& c : cases) {
        server.requests.clear();
        server.Set("/hvupdate/HVversion.txt", c.answer);
        const Outcome outcome = RunCheck(true);
        EXPECT_EQ(server.requests, QStringList({"/hvupdate/HVversion.txt"})) << c.name;
        auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
        if (c.message.empty()) {
            EXPECT_EQ(outcome, Outcome::Latest) << c.name;
            EXPECT_EQ(box, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(outcome, Outcome::Failed) << c.name;
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->informativeText().toStdString(), c.message) << c.name;
        delete box;
    }
}

TEST_F(UpdateFixture, FailuresSayWhatHappened)
{
    TestHttpServer secure;
    ASSERT_TRUE(secure.ListenTls(LoopbackTls()));
    const QByteArray secureRoot = secure.Root().toString().toUtf8();
    secure.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok("1.2%x.deb%y"));
    secure.Set("/hvupdate/loop.txt", Redirect(secureRoot + "loop.txt"));
    // Compressed answers, which are not asked for: 64 MB of zeros in 64 KB, and a body that is
    // not what it claims.
    const QByteArray bomb = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9).mid(4);
    const QList<QPair<QByteArray, QByteArray>> deflate = {{"Content-Encoding", "deflate"}};
    using Send = TestHttpServer::Send;
    // Fifty TLS handshakes of a redirect loop take their time on a busy machine.
    limits.checkTimeoutMs = 20000;

    struct Case {
        const char* name;
        QUrl root;
        bool trusted;
        TestHttpServer::Response answer; // of the plain server's version file
        const char* message;
    };
    const Case cases[] = {
        {"untrusted certificate after a redirect", server.Root(), false,
         Redirect(secureRoot + "HVversion.txt"), "The server's certificate is not trusted."},
        {"untrusted certificate of the root",
         secure.Root(),
         false,
         {},
         "The server's certificate is not trusted."},
        {"redirect loop", server.Root(), true, Redirect(secureRoot + "loop.txt"),
         "The server redirected the request too many times."},
        {"decompression bomb",
         server.Root(),
         false,
         {200, bomb, deflate, Send::Whole, 5, 30, true},
         "The server's answer could not be decoded."},
        {"body that is not what its coding claims",
         server.Root(),
         false,
         {200, "not compressed", deflate, Send::Whole, 5, 30, true},
         "The server's answer could not be decoded."},
    };
    for (const Case& c : cases) {
        TrustedCertificate trust(c.trusted);
        siteRoot = c.root;
        server.Set("/hvupdate/HVversion.txt", c.answer);
        EXPECT_EQ(RunCheck(true), Outcome::Failed) << c.name;
        auto* box = qobject_cast<QMessageBox*>(TopLevel("UpdateCheckFailed"));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->informativeText().toStdString(), c.message) << c.name;
        delete box;
    }

    // The same server, once its certificate is trusted, answers: the refusals above were its
    // certificate's.
    TrustedCertificate trust(true);
    siteRoot = secure.Root();
    EXPECT_EQ(RunCheck(true), Outcome::Latest);
}

TEST_F(UpdateFixture, CookiesAreNeitherKeptNorSent)
{
    const QList<QPair<QByteArray, QByteArray>> cookie = {{"Set-Cookie", "session=abc; Path=/"}};
    server.Set("/hvupdate/HVversion.txt",
               {200, "1.3%x.deb%y", cookie, TestHttpServer::Send::Whole, 5, 30, true});
    server.Set("/hvupdate/HVversion13.rtf", {200, kNotes, cookie, TestHttpServer::Send::Whole, 5, 30, true});
    UpdateCheck& c = Check();
    for (int i = 0; i < 2; ++i) {
        QSignalSpy ended(&c, &UpdateCheck::finished);
        c.TestForUpdate(false);
        ASSERT_EVENTUALLY_TRUE(!ended.isEmpty());
    }
    ASSERT_EQ(server.heads.size(), 4);
    for (const QByteArray& head : server.heads)
        EXPECT_FALSE(head.toLower().contains("\r\ncookie:")) << head.constData();
}
