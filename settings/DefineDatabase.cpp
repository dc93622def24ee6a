// Creation of a new settings file. The statements keep their original spellings: the engine
// stores each table's definition as its text, and the column order is the file format.
#include "settings/DB.h"
#include "settings/DatabaseTexts.h"
#include "settings/Prefs.h"
#include "settings/PrefsRows.h"
#include "settings/SettingsKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace DB_HV {

namespace {

constexpr std::array<const char*, 21> kCreateStatements = {
    "create table Version( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, TheVersion integer )",
    "insert into Version VALUES ('1', '0')",
    "create table Prefs ( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, TabColor varchar, Instrument "
    "integer, "
    "NoteShape integer, MyFont varchar, FontSize integer, SelectionColor varchar, Volume integer ,  "
    "WinHeight integer, "
    "WinWidth integer)",
    "insert into Prefs VALUES ('1','','','','','','','','','')",
    "alter table Prefs add column  AutoUpdate boolean",
    "alter table Prefs add column  LastDayCheck date",
    "alter table Prefs add column  UseQT boolean",
    "alter table Prefs add column  UseDrumKit date",
    "alter table Prefs add column  FirstBeatSound integer",
    "alter table Prefs add column  OtherBeatSound integer",
    "alter table Prefs add column  LastUsedBPM integer",
    "alter table Prefs add column  NbOctave integer",
    "alter table Prefs add column  FirstMidiNote integer",
    "alter table Prefs add column ShowNote boolean",
    "alter table Prefs add column ShowKeyNumber boolean",
    "alter table Prefs add column HVFont string",
    "alter table Prefs add column HVFontSize integer",
    "create table Interface( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, WithBackGround integer, "
    "WithAlternate "
    "integer, BackGroundColor varchar, AlternateColor varchar )",
    "insert into Interface VALUES ('1', '1','1', '' , '' )",
    "create table WPos( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, ZQTop integer, ZQLetf integer, "
    "PracticeTop "
    "integer, PracticeLeft integer, CircleTop integer, CircleLeft integer )",
    "insert into WPos VALUES ('1', '', '', '' , '', '', '' )",
};

QString CreationError(const QString& detail)
{
    QString text = Strings::kDatabaseError() + QStringLiteral("\n\n") + Strings::kDateBaseCreationError();
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    return text;
}

// Lays down everything inside one transaction on a keyed, empty file; on failure returns the
// engine's message and leaves the file to be removed by the caller.
std::optional<QString> FillNewFile(SettingsDatabase& db)
{
    hv::sql::Transaction transaction(db);
    if (!transaction.begun())
        return db.errorMessage();
    for (const char* statement : kCreateStatements) {
        if (db.exec(statement) != SQLITE_OK)
            return db.errorMessage();
    }
    const Prefs& factory = hv::FactorySettings();
    if (!hv::WritePrefsRow(db, factory, hv::PrefsColumns::First23) || !hv::WriteInterfaceRow(db, factory))
        return db.errorMessage();
    if (const DbResult stamped = DB::UpdateVersionNumber(db, 100); !stamped.ok())
        return stamped.message();
    if (!transaction.commit())
        return db.errorMessage();
    return std::nullopt;
}

// Leftovers of creations that were killed before their move; no other launch creates at the
// same time (one instance a settings folder).
void RemoveUnfinishedFiles(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("HarmoviaDb.pref.new-*")}, QDir::Files | QDir::Hidden))
        dir.remove(name);
}

// Puts the complete file at path: never over another file, except over one that holds
// nothing. The name it was made under is left to its owner to remove.
std::optional<QString> MoveIntoPlace(const QString& made, const QString& path)
{
    const QByteArray from = QFile::encodeName(made);
    const QByteArray to = QFile::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0)
        return std::nullopt;
    const int linkError = errno;
    if (linkError == EEXIST && DB::HoldsNothing(path)) {
        if (::rename(from.constData(), to.constData()) == 0)
            return std::nullopt;
        return QDir::toNativeSeparators(path) + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
    }
    return QDir::toNativeSeparators(path) + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::strerror(linkError));
}

} // namespace

DbResult DefineDatabase(SettingsDatabase& db, Prefs& prefs, const QString& path)
{
    db.close();
    hv::ResetDisplayAndSoundSettings(prefs);
    const Prefs& factory = hv::FactorySettings();
    prefs.Pref_Interface_Window_Background_Color = factory.Pref_Interface_Window_Background_Color;
    prefs.Pref_Interface_List_Alternate_Color = factory.Pref_Interface_List_Alternate_Color;
    prefs.Pref_Interface_WithBackGround = factory.Pref_Interface_WithBackGround;
    prefs.Pref_Interface_WithAlternate = factory.Pref_Interface_WithAlternate;

    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return DbResult::Fatal(CreationError(QDir::toNativeSeparators(folder)));
    }
    if (file.exists() && !DB::HoldsNothing(path))
        return DbResult::Fatal(CreationError(QDir::toNativeSeparators(path)));
    RemoveUnfinishedFiles(folder);

    // Built under a name of its own (made empty and private, so the engine never creates it
    // with wider rights) and moved into place once complete: a launch killed halfway leaves
    // no half-made settings file behind.
    QTemporaryFile made(path + QStringLiteral(".new-XXXXXX"));
    if (!made.open())
        return DbResult::Fatal(
            CreationError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + made.errorString()));
    made.close();

    // The key and salt made beside the launch's start: nothing is derived here.
    const hv::FileKey key = hv::KeyForNewFile(path, DB::GetBDDOpen());
    std::optional<QString> failure;
    if (!db.open(made.fileName(), key.text))
        failure = db.errorMessage();
    else
        failure = FillNewFile(db);
    db.close();
    if (!failure)
        failure = MoveIntoPlace(made.fileName(), path);
    if (failure)
        return DbResult::Fatal(CreationError(*failure));
    if (!db.open(path, key.text))
        return DbResult::Fatal(CreationError(db.errorMessage()));
    if (key.derivedNow)
        hv::StoreFileKey(key.salt, key.derived);
    return DbResult::Ok();
}

} // namespace DB_HV
