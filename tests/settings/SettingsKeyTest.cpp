#include "settings/SettingsKey.h"

#include "SettingsFixture.h"

#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A runtime folder of the test's own (XDG_RUNTIME_DIR), put back afterwards.
class SettingsKeyTest : public SettingsFileFixture {
protected:
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(runtime_.isValid());
        runtime = runtime_.path() + "/run";
        ASSERT_TRUE(QDir().mkdir(runtime));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", saved_);
        SettingsFileFixture::TearDown();
    }

    QString KeyFile() const
    {
        return runtime + "/harmovia/" + hv::FileSalt(DB_HV::DBPath()).toHex() + ".key";
    }
    static QByteArray TrueKey() { return hv::DeriveFileKey(DB::GetBDDOpen(), hv::FileSalt(DB_HV::DBPath())); }

    QString runtime;

private:
    QTemporaryDir runtime_;
    QByteArray saved_;
};

TEST_F(SettingsKeyTest, TheDerivedKeyIsKeptPrivatelyOpensTheUnchangedFileAndAWrongKeptKeyIsMended)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    db.close();
    const QByteArray file = FileBytes();

    ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::Opened);
    db.close();
    ASSERT_TRUE(QFileInfo::exists(KeyFile()));
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(KeyFile()).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(FileBytes(KeyFile()), TrueKey().toHex());

    // The raw key alone reads the file the passphrase wrote: its format is unchanged.
    ASSERT_TRUE(db.open(DB_HV::DBPath(), hv::RawKeyText(TrueKey())));
    ASSERT_NO_FATAL_FAILURE(RowOf("select * from Prefs where Id =1"));
    db.close();

    // A kept key that does not fit opens the file all the same and is put right.
    WriteFile(QByteArray(64, '0'), KeyFile());
    ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::Opened);
    db.close();
    EXPECT_EQ(FileBytes(KeyFile()), TrueKey().toHex());
    EXPECT_EQ(FileBytes(), file) << "opening never writes the settings file";
}

TEST_F(SettingsKeyTest, NoKeyIsKeptOrTakenWhereSomeoneElseCouldReadOrPlantIt)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    db.close();
    const QByteArray runtimePath = QFile::encodeName(runtime);
    const QByteArray ours = runtimePath + "/harmovia";
    const QString elsewhere = runtime + "-elsewhere";
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no runtime folder", [] { qunsetenv("XDG_RUNTIME_DIR"); }},
        {"a relative runtime folder", [] { qputenv("XDG_RUNTIME_DIR", "run"); }},
        {"a runtime folder others may enter", [&] { ::chmod(runtimePath.constData(), 0755); }},
        {"our folder is a link", [&] { QFile::link(elsewhere, QFile::decodeName(ours)); }},
        {"our folder is open to all",
         [&] {
             ::mkdir(ours.constData(), 0700);
             ::chmod(ours.constData(), 0777);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QFile::decodeName(ours));
        QDir(QFile::decodeName(ours)).removeRecursively();
        ::chmod(runtimePath.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtimePath);
        c.arrange();
        EXPECT_TRUE(hv::KeyCacheFolder().isEmpty());
        ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::Opened);
        db.close();
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing is written through a link";
    }

    // A kept key that is a link, or readable by others, is not taken.
    qputenv("XDG_RUNTIME_DIR", runtimePath);
    QFile::remove(QFile::decodeName(ours));
    QDir(QFile::decodeName(ours)).removeRecursively();
    hv::StoreFileKey(hv::FileSalt(DB_HV::DBPath()), TrueKey());
    const QByteArray salt = hv::FileSalt(DB_HV::DBPath());
    ASSERT_EQ(hv::CachedFileKey(salt), TrueKey());
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0644);
    EXPECT_TRUE(hv::CachedFileKey(salt).isEmpty());
    const QString planted = elsewhere + "/planted.key";
    WriteFile(TrueKey().toHex(), planted);
    QFile::remove(KeyFile());
    ASSERT_TRUE(QFile::link(planted, KeyFile()));
    EXPECT_TRUE(hv::CachedFileKey(salt).isEmpty());

    // Nor is a FIFO, and reading none waits for a writer that never comes.
    QFile::remove(KeyFile());
    ASSERT_EQ(::mkfifo(QFile::encodeName(KeyFile()).constData(), 0600), 0);
    auto taken = std::async(std::launch::async, [salt] { return hv::CachedFileKey(salt); });
    if (taken.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the kept key's FIFO blocked";
        const int writer = ::open(QFile::encodeName(KeyFile()).constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer); // lets the blocked read go
    }
    EXPECT_TRUE(taken.get().isEmpty());
}

TEST_F(SettingsKeyTest, AKeyPreparedInTheBackgroundServesOnlyTheFileItWasPreparedFor)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    db.close();
    hv::PrepareKeyInBackground(DB_HV::DBPath(), DB::GetBDDOpen());
    const hv::FileKey prepared = hv::KeyForFile(DB_HV::DBPath(), DB::GetBDDOpen());
    EXPECT_EQ(prepared.text, hv::RawKeyText(TrueKey()));

    // The file made anew after the key was prepared (a new salt): its own key is used.
    hv::PrepareKeyInBackground(DB_HV::DBPath(), DB::GetBDDOpen());
    DB::DeleteDB(DB_HV::DBPath());
    ASSERT_NO_FATAL_FAILURE(Launch());
    db.close();
    EXPECT_EQ(hv::KeyForFile(DB_HV::DBPath(), DB::GetBDDOpen()).text, hv::RawKeyText(TrueKey()));
    ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::Opened);
}

// A first launch makes the new file's salt and key beside its start (derived twice on the GUI
// thread before): the file takes that salt, the passphrase alone opens it as any other, and the
// key is kept for the next launch.
TEST_F(SettingsKeyTest, ANewFileTakesTheSaltAndKeyPreparedBeforeItAndOpensWithThePassphrase)
{
    const QString path = DB_HV::DBPath();
    ASSERT_FALSE(QFileInfo::exists(path));
    hv::PrepareKeyInBackground(path, DB::GetBDDOpen());
    const hv::FileKey first = hv::KeyForNewFile(path, DB::GetBDDOpen());
    const hv::FileKey second = hv::KeyForNewFile(path, DB::GetBDDOpen());
    for (const hv::FileKey& key : {first, second}) {
        ASSERT_EQ(key.salt.size(), 16);
        EXPECT_EQ(key.derived, hv::DeriveFileKey(DB::GetBDDOpen(), key.salt));
        EXPECT_EQ(key.text, hv::RawKeyText(key.derived, key.salt));
    }
    EXPECT_NE(first.salt, second.salt) << "every new file has a salt of its own";

    hv::PrepareKeyInBackground(path, DB::GetBDDOpen());
    ASSERT_NO_FATAL_FAILURE(Launch());
    db.close();
    ASSERT_TRUE(db.open(path, DB::GetBDDOpen()));
    ASSERT_NO_FATAL_FAILURE(RowOf("select * from Prefs where Id =1"));
    db.close();
    EXPECT_EQ(FileBytes(KeyFile()), TrueKey().toHex());
}

} // namespace
