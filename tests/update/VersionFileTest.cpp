// The update protocol's text rules: the version file, the comparison, the notes name, the
// saved file's name and free numbered names, and which addresses may be asked.
#include "update/VersionFile.h"

#include "update/FileDownload.h"
#include "update/UpdateSite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(VersionFile, ParseKeepsThreeFieldsOfDottedDigits)
{
    struct Case {
        const char* text;
        bool accepted;
        const char* version;
        const char* macPath;
    };
    const Case cases[] = {
        {"1.3.0.0%mac/Harmovia-1.3.dmg%win/Setup.exe", true, "1.3.0.0", "mac/Harmovia-1.3.dmg"},
        {"1.3%a.deb%b\r\n", true, "1.3", "a.deb"}, // a line ending after the fields
        {"  1.3%a.deb%b  ", true, "1.3", "a.deb"}, // trimmed as a whole
        {"1.\r\n3%a.deb%\nb", true, "1.3", "a.deb"}, // lines joined without separator
        {"1.3%%", true, "1.3", ""}, // empty paths are fields too
        {"1.3%a.deb", false, "", ""}, // two fields
        {"1.3%a.deb%b%c", false, "", ""}, // four fields
        {"%a.deb%b", false, "", ""}, // empty version
        {"1.3a%a.deb%b", false, "", ""}, // bad characters
        {"../1%a.deb%b", false, "", ""},
        {"1..3%a.deb%b", false, "", ""},
        {"1.3.%a.deb%b", false, "", ""},
        {" 1.3%a.deb%b", true, "1.3", "a.deb"},
        {"1.3 %a.deb%b", false, "", ""}, // fields are not trimmed one by one
        {"<html>Not Found</html>", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto offer = VersionFile::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(offer.has_value(), c.accepted) << c.text;
        if (offer && c.accepted) {
            EXPECT_EQ(offer->version, QString::fromUtf8(c.version)) << c.text;
            EXPECT_EQ(offer->macPath, QString::fromUtf8(c.macPath)) << c.text;
        }
    }
}

TEST(VersionFile, NewerComparesPartByPartMissingPartsAsZero)
{
    struct Case {
        const char* app;
        const char* server;
        bool newer;
    };
    const Case cases[] = {
        {"1.2", "1.2.0.0", false},
        {"1.2", "1.2.0.1", true},
        {"1.2.1", "1.3.0.0", true},
        {"1.2.1", "1.3", true},
        {"1.2.1", "1.2", false},
        {"1.2.1", "1.2.1.0", false},
        {"1", "1.0.0.1", true},
        {"1.2.3.4", "1.2.3.5", true},
        {"1.2.3.4", "1.2.3", false},
        {"1.10", "1.9", false},
        {"1.9", "1.10", true},
        {"1.2", "01.02", false},
        {"1.2", "1.2.99999999999999999999", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionFile::IsNewer(c.app, c.server), c.newer) << c.app << " vs " << c.server;
}

TEST(VersionFile, NotesAreNamedByTheVersionsDigits)
{
    EXPECT_EQ(VersionFile::NotesFileName("1.2.0.1"), "HVversion1201.rtf");
    EXPECT_EQ(VersionFile::NotesFileName("1.3"), "HVversion13.rtf");
}

TEST(VersionFile, SaveNameIsAPlainVisibleBaseName)
{
    const QString longest(128, u'a');
    struct Case {
        QString path;
        QString name; // empty: refused
    };
    const Case cases[] = {
        {"a/b/name.dmg", "name.dmg"},
        {"Harmovia-1.3_amd64.deb", "Harmovia-1.3_amd64.deb"},
        {"pkg/harmovia+extras.tar.gz", "harmovia+extras.tar.gz"},
        {longest, longest},
        {longest + u'a', {}},
        {"", {}},
        {"dir/", {}},
        {".", {}},
        {"..", {}},
        {"a/..", {}},
        {".bashrc", {}},
        {"a/.profile", {}},
        {"name with space.deb", {}},
        {"x;rm -rf.deb", {}},
        {"..\\..\\evil.exe", {}},
        {"na\u00efve.deb", {}},
        {"a\nb.deb", {}},
    };
    for (const Case& c : cases) {
        const auto name = VersionFile::SaveName(c.path);
        EXPECT_EQ(name.value_or(QString()), c.name) << c.path.toStdString();
    }
}

TEST(FileDownload, FreeNameNumbersAroundTheSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto touch = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(FileDownload::FreeName(dir.path(), "a.deb"), "a.deb");
    touch("a.deb");
    EXPECT_EQ(FileDownload::FreeName(dir.path(), "a.deb"), "a (2).deb");
    touch("a (2).deb");
    EXPECT_EQ(FileDownload::FreeName(dir.path(), "a.deb"), "a (3).deb");
    touch("h-1.3.tar.gz");
    EXPECT_EQ(FileDownload::FreeName(dir.path(), "h-1.3.tar.gz"), "h-1.3 (2).tar.gz");
    touch("README");
    EXPECT_EQ(FileDownload::FreeName(dir.path(), "README"), "README (2)");
    // A dangling link takes its name as well: writing there would land elsewhere.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere/x"), dir.filePath("b.deb")));
    EXPECT_EQ(FileDownload::FreeName(dir.path(), "b.deb"), "b (2).deb");
}

TEST(UpdateSite, OnlyHttpsOrLoopbackHttp)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.example.org/Update/", true},
        {"http://127.0.0.1:8080/x/", true},
        {"http://[::1]/x/", true},
        {"http://localhost/x/", true},
        {"http://www.example.org/Update/", false},
        {"http://127.0.0.2/x/", false},
        {"ftp://127.0.0.1/x/", false},
        {"file:///etc/passwd", false},
        {"https://user:pw@example.org/", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateSite::IsAllowedUrl(QUrl(c.url)), c.allowed) << c.url;
}

TEST(UpdateSite, ResolveStaysOnTheRootsServer)
{
    const QUrl root("https://www.example.org/Update/");
    EXPECT_EQ(UpdateSite::Resolve(root, "a/b/name.dmg").value_or(QUrl()),
              QUrl("https://www.example.org/Update/a/b/name.dmg"));
    for (const char* path : {"@evil.example/x", "//evil.example/x", "https://evil.example/x"}) {
        const auto url = UpdateSite::Resolve(root, path);
        if (url) {
            EXPECT_EQ(url->host(), root.host()) << path;
        }
    }
    EXPECT_FALSE(UpdateSite::Resolve(QUrl("http://www.example.org/"), "x.deb").has_value());
}

TEST(UpdateSite, OnlyPlainPathsResolve)
{
    const QUrl root("https://www.example.org/Update/");
    struct Case {
        const char* path;
        bool plain;
    };
    const Case cases[] = {
        {"x.dmg", true},
        {"a/b/x.dmg", true},
        {"a+b/x-1.2_3.tar.gz", true},
        {"", false},
        {"/x.dmg", false},
        {"a//x.dmg", false},
        {"a/", false},
        {"a/./x.dmg", false},
        {"a/../x.dmg", false},
        {"..", false},
        {"x/#/y.dmg", false},
        {"x.dmg#y", false},
        {"x.dmg?y=1", false},
        {"a\\b/x.dmg", false},
        {"a%2Fb/x.dmg", false},
        {"a%2fb/x.dmg", false},
        {"a%5Cb/x.dmg", false},
        {"%2e%2E/x.dmg", false},
        {"a/%2e/x.dmg", false},
        {"a/%252e%252e/x.dmg", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateSite::IsPlainPath(c.path), c.plain) << c.path;
        EXPECT_EQ(UpdateSite::Resolve(root, c.path).has_value(), c.plain) << c.path;
    }
}
