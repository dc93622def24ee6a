/*
 * Follows the settings file through its life: creation, opening, refusal of what cannot be read,
 * deletion and the saved window positions. DB::OpenZQDataBase sorts what it finds into opened,
 * failed or no file, and DB_HV::DefineDatabase makes a new file when there is none to keep. The
 * tests put chosen bytes or other kinds of file at the settings path, call these two directly or
 * through a launch, and then compare the bytes, the permissions and the folder's contents. A
 * damaged file has to come through unchanged, while one that holds nothing is made anew.
 */
#include "SettingsFixture.h"

#include "settings/CellValues.h"
#include "settings/DatabaseTexts.h"
#include "settings/WindowPositions.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using SettingsFileTest = SettingsFileFixture;

mode_t ModeOf(const QString& path)
{
    // Zeroed first, so that a failed stat yields mode 0 and not leftover memory.
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// What a first launch loads: the factory table, with the octaves derived from its first keys.
Prefs NewFileSettings()
{
    // The factory's first keys are 35 for the piano and 40 for the mallets, and both belong to
    // octave 1.
    Prefs p = hv::FactorySettings();
    p.HV_PianoStartingOctave = 1;
    p.HV_MalletStartingOctave = 1;
    return p;
}

// Turns every cell into text, so that a row mixing numbers and texts can be compared with one
// list, in column order.
QStringList Texts(const hv::sql::Row& row)
{
    QStringList texts;
    for (const hv::sql::Cell& cell : row)
        texts.append(hv::CellToText(cell));
    return texts;
}

TEST_F(SettingsFileTest, FirstLaunchCreatesAnEncryptedPrivateFileAtVersion120WithFactoryRows)
{
    // Creation and launch are run apart so that the version in between can be seen: a new file
    // starts at 100 and goes through the same migrations as an old one.
    ASSERT_NO_FATAL_FAILURE(CreateFile());
    EXPECT_EQ(Version(), 100);
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Version(), 120);
    EXPECT_EQ(prefs, NewFileSettings());
    EXPECT_FALSE(prefs.Pref_LastDayCheck.isValid()) << "no update check has been made yet";

    // Columns by position: this order is the file format.
    EXPECT_EQ(Texts(RowOf("select * from Prefs where Id =1")),
              QStringList({"1",
                           "&h000000,&hFF0000,&hFF0080,&hFF6FCF,&hCC66FF,&h6666FF,&h0000FF,&hFF8000,&hFFFF00,"
                           "&hFFCC66,&hCCCCCC,&h666666,&h804000",
                           "1",
                           "0",
                           "System",
                           "12",
                           "&hFA0000",
                           "100",
                           "0",
                           "0",
                           "1",
                           "",
                           "0",
                           "0",
                           "15",
                           "41",
                           "60",
                           "2",
                           "35",
                           "1",
                           "1",
                           "System",
                           "11",
                           "1",
                           "-1",
                           "&hE6E6E6",
                           "&hFFFFFF",
                           "6",
                           "0",
                           "40",
                           "0"}));
    EXPECT_EQ(Texts(RowOf("select * from Interface")), QStringList({"1", "1", "1", "&hD3EBFC", "&hF0F0F0"}));
    // The six empty cells are a pair of coordinates for each of the three saved windows, with no
    // position stored yet.
    EXPECT_EQ(Texts(RowOf("select * from WPos where Id =1")), QStringList({"1", "", "", "", "", "", ""}));
    db.close();

    const QByteArray head = FileBytes().left(16);
    // An unencrypted SQLite file begins with these 16 bytes, the closing zero included. The size
    // is checked first because a shorter or empty file would also differ from them and pass.
    EXPECT_EQ(head.size(), 16);
    EXPECT_NE(head, QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(ModeOf(DB_HV::DBFolder()), 0700u);
    EXPECT_EQ(ModeOf(DB_HV::DBPath()), 0600u);

    // The next launch opens the same file.
    const QByteArray before = FileBytes();
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(prefs, NewFileSettings());
    db.close();
    EXPECT_EQ(FileBytes(), before) << "opening, migrating and loading a current file writes nothing";
}

// Names a kind of damage and makes its bytes from a valid file; makers that need no valid file
// ignore the argument.
struct BadFile {
    const char* name;
    QByteArray (*bytes)(const QByteArray& validFile);
};

// Makes a real database under a key of the same length as the settings key, so it is the key's
// content that does not fit. It is built in a file beside the settings file, which stays as it is.
QByteArray WithOtherKey(const QByteArray&)
{
    const QString path = DB_HV::DBFolder() + "/other.pref";
    QFile(path).open(QIODevice::WriteOnly);
    {
        // The inner block closes the connection before the file is read back, so the bytes are
        // those of a finished database.
        hv::sql::Connection other;
        EXPECT_TRUE(other.open(path, QByteArray("0123456789abcdef")));
        EXPECT_EQ(other.exec("create table Version( Id integer, TheVersion integer )"), SQLITE_OK);
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const BadFile kBadFiles[] = {
    {"another key", &WithOtherKey},
    {"truncated", [](const QByteArray& valid) { return valid.left(valid.size() / 2); }},
    {"random bytes",
     [](const QByteArray&) {
         QByteArray bytes(8192, '\0');
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         QRandomGenerator generator(42);
         for (char& b : bytes)
             b = static_cast<char>(generator.bounded(256));
         return bytes;
     }},
    {"not a database", [](const QByteArray&) { return QByteArray("Harmovia settings\n").repeated(300); }},
};

// A valid file that lost one of its tables.
QByteArray WithoutTable(const char* drop)
{
    SettingsDatabase db;
    const QString path = DB_HV::DBFolder() + "/lost-table.pref";
    // QFile::copy does not overwrite. Without this removal the copy made for Prefs would be used
    // again for Interface, and that case would test a file lacking both tables.
    QFile::remove(path);
    QFile::copy(DB_HV::DBPath(), path);
    EXPECT_TRUE(db.open(path, DB::GetBDDOpen()));
    EXPECT_EQ(db.exec(drop), SQLITE_OK) << drop;
    db.close();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST_F(SettingsFileTest, UnreadableFilesFailWithTheEngineErrorThePathAndTheWayOutAndStayUntouched)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    db.close();
    const QByteArray valid = FileBytes();
    // The expected message has four parts with a blank line between them: the error number, the
    // engine's text, the path and the advice. The engine's text may run over several lines, hence
    // the dot option, and the path and the advice are escaped because they are plain text, not
    // patterns.
    const QRegularExpression message("^Database Error: \\d+\\n\\n\\S.*\\n\\n"
                                         + QRegularExpression::escape(DB_HV::DBPath()) + "\\n\\n"
                                         + QRegularExpression::escape(Strings::kDamagedFileWayOut()) + "$",
                                     QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(Strings::kDamagedFileWayOut().contains("Shift"));

    // The contents are all made before the first one is written: WithoutTable copies the file at
    // the settings path, and the loop below overwrites that file.
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const BadFile& bad : kBadFiles)
        files.emplace_back(bad.name, bad.bytes(valid));
    for (const char* table : {"Prefs", "Interface", "WPos", "Version"})
        files.emplace_back(std::string("no table ") + table,
                           WithoutTable(qPrintable(QString("drop table ") + table)));

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteFile(bytes);
        const DB::OpenResult opened = DB::OpenZQDataBase(db);
        EXPECT_EQ(opened.state, DB::OpenState::Failed);
        EXPECT_TRUE(opened.result.fatal());
        EXPECT_TRUE(message.match(opened.result.message()).hasMatch())
            << opened.result.message().toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(FileBytes(), bytes);
        // A journal here would mean that the engine had begun to write to the damaged file.
        EXPECT_FALSE(QFileInfo::exists(DB_HV::DBPath() + "-journal"));
        EXPECT_TRUE(DB_HV::DefineDatabase(db, prefs).fatal()) << "a damaged file is never replaced";
        EXPECT_EQ(FileBytes(), bytes);
    }
}

// What is no regular file is refused as a damaged file is, without the engine opening it (a FIFO
// with a writer would be read) and without waiting on it; it stays as it is, and no file is made
// in its place.
TEST_F(SettingsFileTest, WhatIsNoRegularFileIsRefusedUnreadAndStaysAsItIs)
{
    // Just the folder is made, since mkfifo, mkdir and symlink each need the settings file's name
    // to be free.
    ASSERT_TRUE(QDir().mkpath(DB_HV::DBFolder()));
    const QByteArray path = QFile::encodeName(DB_HV::DBPath());
    // The kind serves twice: it names the case in the trace, and it is the wording expected in the
    // refusal, so it must match the program's text exactly.
    struct Case {
        const char* kind;
        std::function<bool()> make;
        bool (*stillThere)(mode_t);
    };
    const Case cases[] = {
        {"a named pipe (FIFO)", [&path] { return ::mkfifo(path.constData(), 0600) == 0; },
         [](mode_t mode) { return S_ISFIFO(mode); }},
        {"a folder", [&path] { return ::mkdir(path.constData(), 0700) == 0; },
         [](mode_t mode) { return S_ISDIR(mode); }},
        {"a device", [&path] { return ::symlink("/dev/zero", path.constData()) == 0; },
         [](mode_t mode) { return S_ISCHR(mode); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(c.make());
        const DB::OpenResult opened = DB::OpenZQDataBase(db);
        EXPECT_EQ(opened.state, DB::OpenState::Failed);
        EXPECT_TRUE(opened.result.fatal());
        EXPECT_EQ(
            opened.result.message(),
            DB::DamagedFileText(SQLITE_CANTOPEN, Strings::kNotARegularFile().arg(c.kind), DB_HV::DBPath()));
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(DB_HV::DefineDatabase(db, prefs).fatal()) << "never replaced";
        struct stat info { };
        // stat follows links, so the link to /dev/zero is seen here as the character device it
        // leads to.
        ASSERT_EQ(::stat(path.constData(), &info), 0);
        EXPECT_TRUE(c.stillThere(info.st_mode));
        // The C function remove takes away an empty folder as well as a file, and a link without
        // its target, so one call frees the name after each case.
        ASSERT_EQ(::remove(path.constData()), 0);
    }
}

// A table-less database with the settings key: tables made and dropped again.
QByteArray TablelessDatabase()
{
    // Making a table and dropping it leaves a file that has pages and the right key but no table.
    // The size check at the end keeps this case distinct from the 0-byte one.
    const QString path = DB_HV::DBFolder() + "/tableless.pref";
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    SettingsDatabase db;
    EXPECT_TRUE(db.open(path, DB::GetBDDOpen()));
    EXPECT_EQ(db.exec("create table Version( Id integer, TheVersion integer )"), SQLITE_OK);
    EXPECT_EQ(db.exec("drop table Version"), SQLITE_OK);
    db.close();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    EXPECT_GT(bytes.size(), 0);
    return bytes;
}

TEST_F(SettingsFileTest, AFileThatHoldsNothingIsMadeAfreshAsAFirstLaunchWould)
{
    // Has to come before the list of cases, because TablelessDatabase writes its own file into
    // this folder while the list is built.
    QDir().mkpath(DB_HV::DBFolder());
    const std::pair<const char*, QByteArray> cases[]
        = {{"0 bytes", QByteArray()}, {"no tables", TablelessDatabase()}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(bytes);
        EXPECT_TRUE(DB::HoldsNothing(DB_HV::DBPath()));
        // The file is there, yet it is reported as missing; that is what lets the launch create a
        // new one in its place.
        EXPECT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::NoFile);
        ASSERT_NO_FATAL_FAILURE(Launch());
        EXPECT_EQ(Version(), 120);
        EXPECT_EQ(prefs, NewFileSettings());
        db.close();
        EXPECT_EQ(ModeOf(DB_HV::DBPath()), 0600u);
        // The pattern also catches a journal or a .new- file left beside the settings file, while
        // tableless.pref falls outside it.
        EXPECT_EQ(QDir(DB_HV::DBFolder()).entryList({"HarmoviaDb.pref*"}, QDir::Files | QDir::Hidden),
                  QStringList{"HarmoviaDb.pref"});
        DB::DeleteDB();
    }
}

TEST_F(SettingsFileTest, CreationLeavesNoHalfMadeFileAndClearsWhatKilledCreationsLeft)
{
    // What a creation killed before its move leaves: its own file and journal, never the real one.
    QDir().mkpath(DB_HV::DBFolder());
    WriteFile("half", DB_HV::DBPath() + ".new-AbC123");
    WriteFile("journal", DB_HV::DBPath() + ".new-AbC123-journal");
    EXPECT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::NoFile);
    ASSERT_NO_FATAL_FAILURE(CreateFile());
    // Lists the whole folder, hidden files included, so neither the planted leftovers nor the new
    // creation's own working file may remain.
    EXPECT_EQ(QDir(DB_HV::DBFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"HarmoviaDb.pref"});
}

TEST_F(SettingsFileTest, CreationThatCannotMakeItsFolderFailsWithAClearMessageAndLeavesNoFile)
{
    // A file where the folder should be.
    WriteFile("in the way", DB_HV::DBFolder());
    // The message names the folder and not the file, as the folder is what could not be made, and
    // it has no error number after the colon.
    const DbResult created = DB_HV::DefineDatabase(db, prefs);
    EXPECT_TRUE(created.fatal());
    EXPECT_TRUE(created.message().startsWith(
        "Database Error: \n\nThere was an error when creating the database.\n\n" + DB_HV::DBFolder()))
        << created.message().toStdString();
    EXPECT_FALSE(db.isOpen());
}

TEST_F(SettingsFileTest, CreationInAReadOnlyFolderFailsWithAClearMessage)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    QDir().mkpath(DB_HV::DBFolder());
    // Without the write permission the folder can still be entered and listed, but no file can be
    // made in it.
    QFile::setPermissions(DB_HV::DBFolder(), QFile::ReadOwner | QFile::ExeOwner);
    const DbResult created = DB_HV::DefineDatabase(db, prefs);
    // Given back before the checks, so that the folder can be cleaned up whatever they find.
    QFile::setPermissions(DB_HV::DBFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(created.fatal());
    EXPECT_TRUE(
        created.message().startsWith("Database Error: \n\nThere was an error when creating the database."));
    EXPECT_TRUE(created.message().contains(DB_HV::DBPath()));
    EXPECT_FALSE(QFileInfo::exists(DB_HV::DBPath()));
}

TEST_F(SettingsFileTest, CreationNeverTouchesAnExistingFile)
{
    WriteFile("someone else's");
    EXPECT_TRUE(DB_HV::DefineDatabase(db, prefs).fatal());
    EXPECT_EQ(FileBytes(), QByteArray("someone else's"));
    EXPECT_FALSE(db.isOpen());
}

TEST_F(SettingsFileTest, DeleteRemovesTheFileSoTheNextLaunchStartsFromFactoryValues)
{
    DB::DeleteDB(); // no file: nothing happens
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Differs from the factory volume of 100, so a file that outlived the deletion would show in
    // the last comparison.
    prefs.Pref_Volume = 7;
    ASSERT_TRUE(PrefsStore::Save(db, prefs).ok());
    db.close();
    DB::DeleteDB();
    EXPECT_FALSE(QFileInfo::exists(DB_HV::DBPath()));
    EXPECT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::NoFile);
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(prefs, NewFileSettings());
}

TEST_F(SettingsFileTest, WindowPositionsStartEmptyAndKeepWhatEachWindowWrites)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    WindowPositions positions;
    ASSERT_TRUE(DB::ReadWindowPositions(db, positions).ok());
    EXPECT_EQ(positions, WindowPositions());

    // Each write names one window and must leave the other two pairs alone; the final comparison
    // has them in the order main, practice, circle. The -20 shows that a negative coordinate is
    // kept as a valid position.
    ASSERT_TRUE(DB::WriteWindowPosition(db, SavedWindow::Main, 80, 100).ok());
    ASSERT_TRUE(DB::WriteWindowPosition(db, SavedWindow::Practice, -20, 1700).ok());
    ASSERT_TRUE(DB::WriteWindowPosition(db, SavedWindow::Circle, 150, 90).ok());
    db.close();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(DB::ReadWindowPositions(db, positions).ok());
    EXPECT_EQ(positions, (WindowPositions{80, 100, -20, 1700, 150, 90}));
}

TEST(SettingsKeyAndTexts, KeyIsSixteenBytesAndTheErrorTextHasItsExactForm)
{
    // The length is part of what opens existing files.
    EXPECT_EQ(DB::GetBDDOpen().size(), 16);
    EXPECT_EQ(DB::DatabaseErrorText(26, "file is not a database"),
              QString("Database Error: 26\n\nfile is not a database"));
}

} // namespace
