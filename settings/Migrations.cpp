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

DbResult Migrate(SettingsDatabase& db, int number, std::initializer_list<const char*> addColumns,
                 const std::function<bool()>& writeRow)
{
    hv::sql::Transaction transaction(db);
    if (!transaction.begun())
        return DbResult::Failed(db.errorMessage());
    int version = 0;
    if (const DbResult read = DB::GetCurrentVersion(db, version); !read.ok())
        return read;
    if (version == 0 || version >= number)
        return DbResult::Ok();
    for (const char* statement : addColumns) {
        if (db.exec(statement) != SQLITE_OK && !IsDuplicateColumn(db.errorMessage()))
            return DbResult::Failed(db.errorMessage());
    }
    if (!writeRow())
        return DbResult::Failed(db.errorMessage());
    if (const DbResult stamped = DB::UpdateVersionNumber(db, number); !stamped.ok())
        return stamped;
    if (!transaction.commit())
        return DbResult::Failed(db.errorMessage());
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
    return Migrate(db, 101,
                   {"alter table Prefs add column  LoadMidiDeviceOnLaunch boolean",
                    "alter table Prefs add column  LastMidiDeviceUsed integer"},
                   [&db] {
                       hv::sql::Statement update(db,
                           "UPDATE Prefs SET LoadMidiDeviceOnLaunch = ?1, LastMidiDeviceUsed = ?2 WHERE Id = 1");
                       update.bind(1, qint64{1});
                       update.bind(2, qint64{-1});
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
    return Migrate(db, 120,
                   {"alter table Prefs add column  HVBackGroundColor varchar",
                    "alter table Prefs add column  HVKeyColor varchar",
                    "alter table Prefs add column  HVKeyWood varchar",
                    "alter table Prefs add column  HVDisplay integer",
                    "alter table Prefs add column  VibFirstMidiNote integer",
                    "alter table Prefs add column  VibKeyUseWoodOrColor Integer"},
                   [&db] {
                       hv::sql::Statement update(db,
                           "UPDATE Prefs SET HVBackGroundColor = ?1, HVKeyColor = ?2, HVKeyWood = ?3, HVDisplay = ?4, "
                           "VibFirstMidiNote = ?5, VibKeyUseWoodOrColor = ?6 WHERE Id = 1");
                       update.bind(1, hv::ColourToText(hv::RgbColor(0xE6E6E6)));
                       update.bind(2, hv::ColourToText(hv::RgbColor(0xFFFFFF)));
                       update.bind(3, QStringLiteral("6"));
                       update.bind(4, qint64{0});
                       update.bind(5, qint64{40});
                       update.bind(6, qint64{0});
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
