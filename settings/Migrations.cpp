// Schema migrations to version 120. Each is one transaction: either all its columns, row
// values and version stamp are stored, or none, so a failed one runs again next launch and
// the columns never shift.
#include "settings/CellValues.h"
#include "settings/DB.h"
#include "settings/Prefs.h"

#include <functional>
#include <initializer_list>
#include <sqlcipher/sqlite3.h>

namespace DB_HV {

namespace {

// A column added by an earlier, interrupted run of the same migration is no error.
bool IsDuplicateColumn(const QString& engineMessage)
{
    return engineMessage.startsWith(QLatin1String("duplicate column name"));
}

// A file that could be read but not written is not damaged: say so without the advice to
// delete it.
DbResult NotMigrated(const SettingsDatabase& db)
{
    return DB::IsWriteFailure(db.errorCode()) ? DB::UnwritableFile(db) : DB::DamagedFile(db);
}

// A failure ends the launch: later saves into a file without the new columns would fail at
// every quit. Returning rolls the transaction back, so the file stays as it was.
DbResult Migrate(SettingsDatabase& db, int number, std::initializer_list<const char*> addColumns,
                 const std::function<bool()>& writeRow)
{
    // Read first: a file already at this version needs no write, so one that cannot be
    // written still opens.
    int stored = 0;
    if (!DB::GetCurrentVersion(db, stored).ok())
        return DB::DamagedFile(db);
    if (stored == 0 || stored >= number)
        return DbResult::Ok();
    hv::sql::Transaction transaction(db);
    if (!transaction.begun())
        return NotMigrated(db);
    int version = 0;
    if (!DB::GetCurrentVersion(db, version).ok())
        return DB::DamagedFile(db);
    if (version == 0 || version >= number)
        return DbResult::Ok();
    for (const char* statement : addColumns) {
        if (db.exec(statement) != SQLITE_OK && !IsDuplicateColumn(db.errorMessage()))
            return NotMigrated(db);
    }
    if (!writeRow() || !DB::UpdateVersionNumber(db, number).ok() || !transaction.commit())
        return NotMigrated(db);
    return DbResult::Ok();
}

bool StepsToEnd(hv::sql::Statement& statement)
{
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = statement.step();
    return rc == SQLITE_DONE;
}

} // namespace

DbResult Update101(SettingsDatabase& db)
{
    return Migrate(
        db, 101,
        {"alter table Prefs add column  LoadMidiDeviceOnLaunch boolean",
         "alter table Prefs add column  LastMidiDeviceUsed integer"},
        [&db] {
            hv::sql::Statement update(
                db, "UPDATE Prefs SET LoadMidiDeviceOnLaunch = ?1, LastMidiDeviceUsed = ?2 WHERE Id = 1");
            const Prefs& factory = hv::FactorySettings();
            update.bind(1, qint64{factory.Pref_MD_LoadMidiDeviceOnLaunch});
            update.bind(2, qint64{factory.Pref_MD_LastMidiDeviceUsed});
            return update.step() == SQLITE_DONE;
        });
}

DbResult Update105(SettingsDatabase& db)
{
    return Migrate(db, 105, {}, [&db] {
        hv::sql::Statement select(db, "select * from Prefs");
        return StepsToEnd(select);
    });
}

DbResult Update120(SettingsDatabase& db)
{
    return Migrate(
        db, 120,
        {"alter table Prefs add column  HVBackGroundColor varchar",
         "alter table Prefs add column  HVKeyColor varchar",
         "alter table Prefs add column  HVKeyWood varchar", "alter table Prefs add column  HVDisplay integer",
         "alter table Prefs add column  VibFirstMidiNote integer",
         "alter table Prefs add column  VibKeyUseWoodOrColor Integer"},
        [&db] {
            hv::sql::Statement update(
                db,
                "UPDATE Prefs SET HVBackGroundColor = ?1, HVKeyColor = ?2, HVKeyWood = ?3, HVDisplay = ?4, "
                "VibFirstMidiNote = ?5, VibKeyUseWoodOrColor = ?6 WHERE Id = 1");
            const Prefs& factory = hv::FactorySettings();
            update.bind(1, hv::ColourToText(factory.Pref_HVBackGroundColor));
            update.bind(2, hv::ColourToText(factory.Pref_VibHVKeyColor));
            // The wood row goes in as text, as files of this version have always held it.
            update.bind(3, QString::number(factory.Pref_VibHVKeyWood));
            update.bind(4, qint64{factory.Pref_HVDIsplay});
            update.bind(5, qint64{factory.Pref_VibFirstMidiNote});
            update.bind(6, qint64{factory.Pref_VibKeyUseWoodOrColor});
            return update.step() == SQLITE_DONE;
        });
}

DbResult RunMigrations(SettingsDatabase& db)
{
    for (DbResult (*migration)(SettingsDatabase&) : {&Update101, &Update105, &Update120}) {
        if (const DbResult result = migration(db); !result.ok())
            return result;
    }
    return DbResult::Ok();
}

} // namespace DB_HV
