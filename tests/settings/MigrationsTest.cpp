/*
 * Takes settings files at older schema versions up to 120 and checks that their values survive,
 * and that a failed upgrade leaves the file as it was. The tests put a file into a starting state
 * with the fixture, single update steps and a rewritten version number, then run
 * DB_HV::RunMigrations directly or through a launch. The outcome is read from the stored version,
 * the column count of Prefs and, after a launch, the loaded settings.
 */
#include "SettingsFixture.h"

#include "settings/CellValues.h"

namespace {

using MigrationsTest = SettingsFileFixture;

// Counts the cells of row 1 through a select *, so the result follows the real table: 23 columns
// at version 100, 31 at 120.
int PrefsColumnCount(SettingsDatabase& db)
{
    hv::sql::Statement select(db, "select * from Prefs where Id =1");
    EXPECT_EQ(select.step(), SQLITE_ROW);
    return static_cast<int>(select.row().size());
}

// Makes a file at an older version with the test's own values in columns 2 to 25.
void MakeOldFile(SettingsDatabase& db, int version)
{
    // The steps add up: 105 runs both updates, 101 just the first and 100 neither.
    if (version >= 101) {
        ASSERT_TRUE(DB_HV::Update101(db).ok());
    }
    if (version >= 105) {
        ASSERT_TRUE(DB_HV::Update105(db).ok());
    }
    hv::sql::Statement update(
        db,
        "UPDATE Prefs SET TabColor = ?1, Instrument = 13, Volume = 77, WinHeight = 640, WinWidth = 900, "
        "LastUsedBPM = 132, NbOctave = 4, FirstMidiNote = 59, HVFont = 'Serif' WHERE Id = 1");
    update.bind(1,
                QString("&h010203,&h040506,&h070809,&h0A0B0C,&h0D0E0F,&h101112,&h131415,&h161718,&h191A1B,"
                        "&h1C1D1E,&h1F2021,&h222324,&h252627"));
    ASSERT_EQ(update.step(), SQLITE_DONE);
    if (version >= 101) {
        ASSERT_EQ(db.exec("UPDATE Prefs SET LastMidiDeviceUsed = 3 WHERE Id = 1"), SQLITE_OK);
    }
    ASSERT_TRUE(DB::UpdateVersionNumber(db, version).ok());
}

TEST_F(MigrationsTest, OlderFilesReach120KeepingTheirValues)
{
    for (const int start : {100, 101, 105}) {
        SCOPED_TRACE(start);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(CreateFile());
        ASSERT_NO_FATAL_FAILURE(MakeOldFile(db, start));
        db.close();

        ASSERT_NO_FATAL_FAILURE(Launch());
        EXPECT_EQ(Version(), 120);
        EXPECT_EQ(PrefsColumnCount(db), 31);
        EXPECT_EQ(hv::RgbValue(prefs.Pref_TabColor.value(12)), 0x252627u);
        EXPECT_EQ(prefs.Pref_Instrument, 13);
        EXPECT_EQ(prefs.Pref_Volume, 77);
        EXPECT_EQ(prefs.Pref_WinHeight, 640);
        EXPECT_EQ(prefs.Pref_WinWidth, 900);
        EXPECT_EQ(prefs.Pref_LastUsedBPM, 132);
        EXPECT_EQ(prefs.Pref_NbOctave, 4);
        EXPECT_EQ(prefs.Pref_FirstMidiNote, 59);
        // The old file was given no octave, so this one is derived: 59 is two octaves of 12 above
        // 35, which loads as octave 1.
        EXPECT_EQ(prefs.HV_PianoStartingOctave, 3);
        EXPECT_EQ(prefs.Pref_HVFont, "Serif");
        EXPECT_EQ(prefs.Pref_MD_LastMidiDeviceUsed, start >= 101 ? 3 : -1);
        // Columns added by version 120 hold their first values.
        EXPECT_EQ(hv::RgbValue(prefs.Pref_HVBackGroundColor), 0xE6E6E6u);
        EXPECT_EQ(prefs.Pref_VibHVKeyWood, 6);
        EXPECT_EQ(prefs.Pref_VibFirstMidiNote, 40);
        db.close();
    }
}

TEST_F(MigrationsTest, ARerunOverExistingColumnsConvergesOnTheSameFile)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Winding back the version while the columns stay makes the later migrations meet columns that
    // already exist. The count of 31 shows that none was added twice.
    ASSERT_TRUE(DB::UpdateVersionNumber(db, 101).ok());
    ASSERT_TRUE(DB_HV::RunMigrations(db).ok());
    EXPECT_EQ(Version(), 120);
    EXPECT_EQ(PrefsColumnCount(db), 31);
}

TEST_F(MigrationsTest, AFailedMigrationIsFatalAndLeavesTheFileByteForByteAsItWas)
{
    // A file at version 100 whose row refuses every update: the first migration adds its
    // columns, then its row write fails.
    ASSERT_NO_FATAL_FAILURE(CreateFile());
    // In SQLite, raise(abort) undoes the failing statement but leaves the transaction open, so the
    // columns added before it go away just if the migration itself rolls back.
    Exec("create trigger NoUpdates before update on Prefs begin select raise(abort, 'Prefs is read-only'); "
         "end");
    db.close();
    const QByteArray before = FileBytes();

    ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::Opened);
    const DbResult migrated = DB_HV::RunMigrations(db);
    EXPECT_TRUE(migrated.fatal());
    EXPECT_TRUE(migrated.message().startsWith("Database Error: ")) << migrated.message().toStdString();
    EXPECT_TRUE(migrated.message().contains("Prefs is read-only"));
    EXPECT_TRUE(migrated.message().contains(DB_HV::DBPath()));
    EXPECT_EQ(Version(), 100);
    EXPECT_EQ(PrefsColumnCount(db), 23) << "the columns of the failed migration are rolled back";
    db.close();
    EXPECT_EQ(FileBytes(), before);

    // Only "duplicate column" is tolerated: a later migration on its own fails the same way.
    ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::Opened);
    // The trigger guards Prefs alone, so the version can still be moved.
    ASSERT_TRUE(DB::UpdateVersionNumber(db, 105).ok());
    EXPECT_TRUE(DB_HV::Update120(db).fatal());
    EXPECT_EQ(Version(), 105);
}

TEST_F(MigrationsTest, FilesAtVersionZeroOrAbove120AreLeftAlone)
{
    for (const int version : {0, 121}) {
        SCOPED_TRACE(version);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(CreateFile());
        ASSERT_TRUE(DB::UpdateVersionNumber(db, version).ok());
        ASSERT_TRUE(DB_HV::RunMigrations(db).ok());
        EXPECT_EQ(Version(), version);
        EXPECT_EQ(PrefsColumnCount(db), 23);
        db.close();
    }
}

} // namespace
