#include "settings/DB.h"

#include "settings/CellValues.h"
#include "settings/DatabaseTexts.h"
#include "settings/SettingsKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

QString DamagedFileText(int code, const QString& engineMessage, const QString& path)
{
    return DatabaseErrorText(code, engineMessage) + QStringLiteral("\n\n") + QDir::toNativeSeparators(path)
        + QStringLiteral("\n\n") + Strings::kDamagedFileWayOut();
}

DbResult DamagedFile(const SettingsDatabase& db)
{
    return DbResult::Fatal(DamagedFileText(db.errorCode(), db.errorMessage(), db.path()));
}

bool IsWriteFailure(int code)
{
    switch (code) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
        return true;
    default:
        return false;
    }
}

DbResult CheckWritable(SettingsDatabase& db)
{
    hv::sql::Transaction probe(db);
    // Writes the version row's page unchanged: the journal is made, nothing reaches the file.
    if (probe.begun() && db.exec("UPDATE Version SET TheVersion = TheVersion WHERE Id = 1") == SQLITE_OK)
        return DbResult::Ok();
    if (db.errorCode() == SQLITE_FULL)
        return DbResult::Ok();
    return DbResult::Failed(WriteFailureReason(db));
}

QString WriteFailureReason(const SettingsDatabase& db)
{
    // The file first, then its folder, where the journal is made.
    const QByteArray file = QFile::encodeName(db.path());
    const QByteArray folder = QFile::encodeName(QFileInfo(db.path()).absolutePath());
    int refused = 0;
    if (::access(file.constData(), W_OK) != 0 || ::access(folder.constData(), W_OK | X_OK) != 0)
        refused = errno;
    if (refused == 0)
        return db.errorMessage();
    return db.errorMessage() + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(refused)) + u')';
}

DbResult UnwritableFile(const SettingsDatabase& db)
{
    return DbResult::Fatal(
        Strings::kSettingsNotUpdated().arg(QDir::toNativeSeparators(db.path()), WriteFailureReason(db)));
}

namespace {

DB::OpenResult OpenFailed(SettingsDatabase& db, int code, const QString& message)
{
    const QString path = db.path();
    db.close();
    return {OpenState::Failed, DbResult::Fatal(DamagedFileText(code, message, path))};
}

// A wrong key, a damaged or truncated file and a file that is no database all show on the
// first read, not on the open: read every page once before trusting the file. Empty when the
// file is sound, else the engine's code and text.
std::optional<std::pair<int, QString>> CheckPages(SettingsDatabase& db)
{
    hv::sql::Statement check(db, "PRAGMA quick_check");
    if (check.step() != SQLITE_ROW)
        return std::make_pair(db.errorCode(), db.errorMessage());
    const hv::sql::Row row = check.row();
    const QString verdict = row.empty() ? QString() : row.front().text;
    if (verdict != QLatin1String("ok"))
        return std::make_pair(int{SQLITE_CORRUPT}, verdict);
    return std::nullopt;
}

// Tables of the open file; -1 when they cannot be counted.
int TableCount(SettingsDatabase& db)
{
    hv::sql::Statement count(db, "select count(*) from sqlite_master where type = 'table'");
    if (count.step() != SQLITE_ROW)
        return -1;
    const hv::sql::Row row = count.row();
    return row.empty() ? -1 : hv::CellToInt(row.front()).value_or(-1);
}

// Why what is at path (links followed, as the engine follows them) is no settings file; empty
// for a regular file or nothing. Reading a FIFO or a device would wait for a writer, or take
// whatever one sends as settings.
QString NotARegularFile(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    QString kind = Strings::kDevice();
    if (S_ISFIFO(info.st_mode))
        kind = Strings::kNamedPipe();
    else if (S_ISSOCK(info.st_mode))
        kind = Strings::kSocket();
    else if (S_ISDIR(info.st_mode))
        kind = Strings::kFolder();
    return Strings::kNotARegularFile().arg(kind);
}

// A folder with anything in it: the launch's Delete leaves it, so its message says what to do.
bool IsFolderWithFiles(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir()
        && !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool IsEmptyFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && file.size() == 0;
}

} // namespace

bool HoldsNothing(const QString& path)
{
    if (IsEmptyFile(path))
        return true;
    SettingsDatabase db;
    return QFileInfo(path).isFile() && db.open(path, GetBDDOpen()) && !CheckPages(db) && TableCount(db) == 0;
}

OpenResult OpenZQDataBase(SettingsDatabase& db, const QString& path)
{
    db.close();
    if (!QFileInfo::exists(path) || IsEmptyFile(path))
        return {OpenState::NoFile, DbResult::Ok()};
    if (IsFolderWithFiles(path))
        return {OpenState::Failed,
                DbResult::Fatal(Strings::kFolderInTheWay().arg(QDir::toNativeSeparators(path)))};
    if (const QString why = NotARegularFile(path); !why.isEmpty())
        return {OpenState::Failed, DbResult::Fatal(DamagedFileText(SQLITE_CANTOPEN, why, path))};
    const QByteArray passphrase = GetBDDOpen();
    const hv::FileKey key = hv::KeyForFile(path, passphrase);
    if (!db.open(path, key.text))
        return OpenFailed(db, db.errorCode(), db.errorMessage());
    auto damage = CheckPages(db);
    if (damage && key.text != passphrase) {
        // A kept key that does not open the file, or a damaged file: the passphrase decides,
        // and a damaged file is reported as the passphrase finds it.
        if (!db.open(path, passphrase))
            return OpenFailed(db, db.errorCode(), db.errorMessage());
        damage = CheckPages(db);
        if (!damage)
            hv::StoreFileKey(key.salt, hv::DeriveFileKey(passphrase, key.salt));
    } else if (!damage && key.derivedNow) {
        hv::StoreFileKey(key.salt, key.derived);
    }
    if (damage)
        return OpenFailed(db, damage->first, damage->second);
    if (TableCount(db) == 0) {
        db.close();
        return {OpenState::NoFile, DbResult::Ok()};
    }
    // Every table the launch and the quit read must be there: a file that lost one would
    // otherwise run with empty settings and fail again at every save.
    for (const char* sql : {"select * from Version where Id =1", "select * from Prefs where Id =1",
                            "select * from Interface", "select * from WPos where Id =1"}) {
        hv::sql::Statement select(db, sql);
        const int rc = select.step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return OpenFailed(db, db.errorCode(), db.errorMessage());
    }
    return {OpenState::Opened, DbResult::Ok()};
}

DbResult DeleteDB(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(name.constData(), &info) != 0)
        return DbResult::Ok();
    const bool folder = S_ISDIR(info.st_mode);
    const int removed = folder ? ::rmdir(name.constData()) : ::unlink(name.constData());
    const int error = errno;
    if (removed == 0 || error == ENOENT)
        return DbResult::Ok();
    if (folder && (error == ENOTEMPTY || error == EEXIST))
        return DbResult::Failed(Strings::kFolderNotEmpty());
    return DbResult::Failed(QString::fromLocal8Bit(std::strerror(error)));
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
