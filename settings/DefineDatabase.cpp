// Creation of a new settings file. The statements keep their original spellings: the engine
// stores each table's definition as its text, and the column order is the file format.
#include "settings/DB.h"
#include "settings/DatabaseTexts.h"
#include "settings/Prefs.h"
#include "settings/PrefsRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <optional>
#include <sqlcipher/sqlite3.h>

namespace DB_HV {

namespace {

constexpr std::array<const char*, 21> kCreateStatements = {
    "create table Version( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, TheVersion integer )",
    "insert into Version VALUES ('1', '0')",
    "create table Prefs ( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, TabColor varchar, Instrument integer, "
    "NoteShape integer, MyFont varchar, FontSize integer, SelectionColor varchar, Volume integer ,  WinHeight integer, "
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
    "create table Interface( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, WithBackGround integer, WithAlternate "
    "integer, BackGroundColor varchar, AlternateColor varchar )",
    "insert into Interface VALUES ('1', '1','1', '' , '' )",
    "create table WPos( Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, ZQTop integer, ZQLetf integer, PracticeTop "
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

// The first row of Prefs: the factory values and the values fixed at creation. The date of
// the last update check stays empty: no check has been made yet.
Prefs FirstRowValues(const Prefs& factory)
{
    Prefs row = factory;
    row.Pref_AutoUpdate = true;
    row.Pref_LastDayCheck = QDateTime();
    row.Pref_UseQT = false;
    row.Pref_UseDrumKit = false;
    row.Pref_FirstBeatSound = 15;
    row.Pref_OtherBeatSound = 41;
    row.Pref_LastUsedBPM = 60;
    row.Pref_NbOctave = 2;
    return row;
}

// Lays down everything inside one transaction on a keyed, empty file; on failure returns the
// engine's message and leaves the file to be removed by the caller.
std::optional<QString> FillNewFile(SettingsDatabase& db, const Prefs& prefs)
{
    hv::sql::Transaction transaction(db);
    if (!transaction.begun())
        return db.errorMessage();
    for (const char* statement : kCreateStatements) {
        if (db.exec(statement) != SQLITE_OK)
            return db.errorMessage();
    }
    if (!hv::WritePrefsRow(db, FirstRowValues(prefs), hv::PrefsColumns::First23) || !hv::WriteInterfaceRow(db, prefs))
        return db.errorMessage();
    if (const DbResult stamped = DB::UpdateVersionNumber(db, 100); !stamped.ok())
        return stamped.message();
    if (!transaction.commit())
        return db.errorMessage();
    return std::nullopt;
}

} // namespace

DbResult DefineDatabase(SettingsDatabase& db, Prefs& prefs, const QString& path)
{
    db.close();
    GuitarModule::Pref_DefaultValues(prefs);
    prefs.Pref_Interface_Window_Background_Color = hv::RgbColor(0xD3EBFC);
    prefs.Pref_Interface_List_Alternate_Color = hv::RgbColor(0xF0F0F0);
    prefs.Pref_Interface_WithBackGround = true;
    prefs.Pref_Interface_WithAlternate = true;

    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return DbResult::Fatal(CreationError(QDir::toNativeSeparators(folder)));
    }
    if (file.exists())
        return DbResult::Fatal(CreationError(QDir::toNativeSeparators(path)));

    // Made empty and private first, so the engine never creates it with wider rights and
    // an existing file is never overwritten.
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return DbResult::Fatal(CreationError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + empty.errorString()));
    empty.close();

    std::optional<QString> failure;
    if (!db.open(path, DB::GetBDDOpen()))
        failure = db.errorMessage();
    else
        failure = FillNewFile(db, prefs);
    if (!failure)
        return DbResult::Ok();

    db.close();
    QFile::remove(path);
    return DbResult::Fatal(CreationError(*failure));
}

} // namespace DB_HV
