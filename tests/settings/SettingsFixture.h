// A settings file in the test's temporary home folder, and raw access to its cells.
#pragma once

#include "settings/DB.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/Prefs.h"
#include "settings/PrefsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

class SettingsFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(DB_HV::DBFolder()).removeRecursively();
        QFile::remove(DB_HV::DBFolder());
        manager.Init();
    }
    void TearDown() override { db.close(); }

    // A new file at version 100, as creation leaves it (db stays open on it).
    void CreateFile()
    {
        ASSERT_EQ(DB::OpenZQDataBase(db).state, DB::OpenState::NoFile);
        const DbResult created = DB_HV::DefineDatabase(db, prefs);
        ASSERT_TRUE(created.ok()) << created.message().toStdString();
    }

    // Launch as the application does: open or create, migrate, load.
    void Launch()
    {
        prefs = Prefs();
        const DB::OpenResult opened = DB::OpenZQDataBase(db);
        ASSERT_NE(opened.state, DB::OpenState::Failed) << opened.result.message().toStdString();
        if (opened.state == DB::OpenState::NoFile) {
            ASSERT_TRUE(DB_HV::DefineDatabase(db, prefs).ok());
        }
        ASSERT_TRUE(DB_HV::RunMigrations(db).ok());
        const DbResult loaded = PrefsStore::Load(db, prefs, manager);
        ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    }

    int Version()
    {
        int version = -1;
        EXPECT_TRUE(DB::GetCurrentVersion(db, version).ok());
        return version;
    }

    // Every cell of the one row of a "select *" query.
    hv::sql::Row RowOf(const char* sql)
    {
        hv::sql::Statement select(db, sql);
        EXPECT_EQ(select.step(), SQLITE_ROW) << sql;
        return select.row();
    }

    void Exec(const char* sql)
    {
        ASSERT_EQ(db.exec(sql), SQLITE_OK) << sql << ": " << db.errorMessage().toStdString();
    }

    // Sets one cell of Prefs row 1 to a text or an integer (constant SQL, bound value).
    template <typename Value>
    void SetCell(const char* updateSql, const Value& value)
    {
        hv::sql::Statement update(db, updateSql);
        update.bind(1, value);
        ASSERT_EQ(update.step(), SQLITE_DONE) << updateSql;
    }

    static QByteArray FileBytes(const QString& path = DB_HV::DBPath())
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void WriteFile(const QByteArray& bytes, const QString& path = DB_HV::DBPath())
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    SettingsDatabase db;
    Prefs prefs;
    FirstMidiNoteManager manager;
};
