#include "settings/DB.h"

#include "settings/CellValues.h"
#include "settings/DatabaseTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlcipher/sqlite3.h>

namespace DB_HV {

QString DBFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/com.Quorvane.Harmovia");
}

QString DBPath()
{
    return DBFolder() + QStringLiteral("/HarmoviaDb.pref");
}

} // namespace DB_HV

namespace DB {

QString DatabaseErrorText(int code, const QString& engineMessage)
{
    return Strings::kDatabaseError() + QString::number(code) + QStringLiteral("\n\n") + engineMessage;
}

namespace {

DB::OpenResult OpenFailed(SettingsDatabase& db, int code, const QString& message)
{
    db.close();
    return {OpenState::Failed, DbResult::Fatal(DatabaseErrorText(code, message))};
}

} // namespace

OpenResult OpenZQDataBase(SettingsDatabase& db, const QString& path)
{
    db.close();
    if (!QFileInfo::exists(path))
        return {OpenState::NoFile, DbResult::Ok()};
    if (!db.open(path, GetBDDOpen()))
        return OpenFailed(db, db.errorCode(), db.errorMessage());

    // A wrong key, a damaged or truncated file and a file that is no database all show on
    // the first read, not on the open: read every page once before trusting the file.
    {
        hv::sql::Statement check(db, "PRAGMA quick_check");
        const int rc = check.step();
        if (rc != SQLITE_ROW)
            return OpenFailed(db, db.errorCode(), db.errorMessage());
        const hv::sql::Row row = check.row();
        const QString verdict = row.empty() ? QString() : row.front().text;
        if (verdict != QLatin1String("ok"))
            return OpenFailed(db, SQLITE_CORRUPT, verdict);
    }
    hv::sql::Statement version(db, "select * from Version where Id =1");
    const int rc = version.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return OpenFailed(db, db.errorCode(), db.errorMessage());
    return {OpenState::Opened, DbResult::Ok()};
}

void DeleteDB(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

DbResult ReadRow(SettingsDatabase& db, const char* sql, hv::sql::Row& row)
{
    hv::sql::Statement select(db, sql);
    const int rc = select.step();
    if (rc == SQLITE_ROW)
        row = select.row();
    else if (rc != SQLITE_DONE)
        return DbResult::Failed(db.errorMessage());
    return DbResult::Ok();
}

DbResult GetCurrentVersion(SettingsDatabase& db, int& version)
{
    version = 0;
    hv::sql::Row row;
    if (const DbResult read = ReadRow(db, "select * from Version where Id =1", row); !read.ok())
        return read;
    if (row.size() > 1)
        version = hv::CellToInt(row[1]).value_or(0);
    return DbResult::Ok();
}

DbResult UpdateVersionNumber(SettingsDatabase& db, int version)
{
    hv::sql::Statement update(db, "UPDATE Version SET TheVersion = ?1 WHERE Id = 1");
    update.bind(1, qint64{version});
    if (update.step() != SQLITE_DONE)
        return DbResult::Failed(db.errorMessage());
    return DbResult::Ok();
}

} // namespace DB
