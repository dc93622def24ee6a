// The settings file: where it lives, its key, opening it, its version record, creating it and
// bringing an older file up to the current schema. The application object holds the open
// connection (ZQDB) for the whole run and closes it at quit, after the settings are saved.
//
// Start-up, in this order: DB::OpenZQDataBase; on NoFile, DB_HV::DefineDatabase; then
// DB_HV::RunMigrations and the load. A Fatal result ends start-up with a non-zero exit status
// after the application shows its message (app/DatabaseMessage.h); a Failed one is shown and
// start-up goes on. A file that cannot be opened, migrated or read is never changed: its message
// names it and the way out (Shift held at launch offers to delete it).
#pragma once

#include "settings/DbResult.h"
#include "settings/SqlCipher.h"

#include <QByteArray>
#include <QString>

struct Prefs;

using SettingsDatabase = hv::sql::Connection;

namespace DB_HV {

inline constexpr int kCurrentVersion = 120;

// GenericDataLocation + "com.Quorvane.Harmovia".
QString DBFolder();
// DBFolder() + "/HarmoviaDb.pref". Creates and checks nothing.
QString DBPath();

// Creates the folder (0700) when missing and a new file (0600) at path, encrypted from its
// first page, with its four tables, their rows, the factory values and version 100, and
// leaves db open on it. Sets the factory values in prefs, as a new file holds them. The file
// is built under a name of its own and moved into place only once complete, so no half-made
// file can exist at path; on any failure nothing is left behind and the result is Fatal. An
// existing file is never touched (also Fatal), except one that holds nothing
// (DB::HoldsNothing), which the new file replaces.
DbResult DefineDatabase(SettingsDatabase& db, Prefs& prefs, const QString& path = DBPath());

// The schema migrations, one transaction each. A migration runs only when the stored
// version is not 0 and below its number, and raises the version only when all its steps
// succeeded; the only error it tolerates is a column that exists already. Any other failure
// is Fatal and its transaction is rolled back, leaving the file as it was.
DbResult Update101(SettingsDatabase& db);
DbResult Update105(SettingsDatabase& db);
DbResult Update120(SettingsDatabase& db);
// All three in order; stops at the first failure so that no later version is stamped over it.
DbResult RunMigrations(SettingsDatabase& db);

} // namespace DB_HV

namespace DB {

enum class OpenState { Opened, NoFile, Failed };

struct OpenResult {
    OpenState state = OpenState::NoFile;
    DbResult result = DbResult::Ok(); // Fatal when state is Failed
};

// The 16-byte key of the settings file. Never log or show it.
QByteArray GetBDDOpen();

// Opens the existing file at path into db and proves the key, every page and the four tables
// with reads. NoFile when there is no file or it holds nothing (nothing shown). Failed leaves
// db closed and the file as it was; its message is DamagedFileText's. What is no regular file
// (a FIFO, a device, a folder) is Failed without being opened or read; a folder that holds files,
// which Delete does not remove, with kFolderInTheWay's message.
OpenResult OpenZQDataBase(SettingsDatabase& db, const QString& path = DB_HV::DBPath());

// True for a file of 0 bytes and for a database (with the settings key) without any table:
// what a first launch killed before its creation finished could leave. Such a file holds no
// settings and is made afresh.
bool HoldsNothing(const QString& path);

// Deletes what is at the settings path (the database must be closed): a file, a link (never
// what it points to), a FIFO, or an empty folder. Ok when nothing is left there, else Failed
// with the reason (a folder that holds files is left as it is).
DbResult DeleteDB(const QString& path = DB_HV::DBPath());

// The stored schema version; on failure a Failed result and version 0.
DbResult GetCurrentVersion(SettingsDatabase& db, int& version);
// The first row of a "select *" query (left empty when there is none), or the engine's failure.
DbResult ReadRow(SettingsDatabase& db, const char* sql, hv::sql::Row& row);
// Stores a new schema version and commits it.
DbResult UpdateVersionNumber(SettingsDatabase& db, int version);

// "Database Error: " + code + two line ends + text.
QString DatabaseErrorText(int code, const QString& engineMessage);
// DatabaseErrorText, then the file's path and how to start afresh (Shift held at launch).
QString DamagedFileText(int code, const QString& engineMessage, const QString& path);
// The connection's current error on its file as a Fatal result with DamagedFileText.
DbResult DamagedFile(const SettingsDatabase& db);

// True for the engine's codes that say the file or its folder cannot be written now (read-only,
// no permission, no room, the journal cannot be made), as opposed to a file that cannot be read.
bool IsWriteFailure(int code);
// Whether the open file can take a write: a write is tried inside a transaction and rolled
// back, so the file stays as it was. Ok, or Failed with the reason (a full disk counts as
// writable: room may be made before the quit).
DbResult CheckWritable(SettingsDatabase& db);
// Why the last write failed: the engine's text, and the system's when the file or its folder
// refuses writing ("attempt to write a readonly database (Read-only file system)").
QString WriteFailureReason(const SettingsDatabase& db);
// "%1 could not be brought up to date because it cannot be written" as a Fatal result.
DbResult UnwritableFile(const SettingsDatabase& db);

} // namespace DB
