/*
 * Wraps the engine's connection, statement and transaction handles so that destructors close,
 * finalize or roll back whatever is still open. A Connection is opened with its key first;
 * Statements are then prepared on it, bound, stepped and read row by row, while a Transaction
 * brackets several writes. Failures travel as engine codes or false, and calls on a closed
 * connection or an unprepared statement do not reach the engine.
 */
#include "settings/SqlCipher.h"

#include <sqlcipher/sqlite3.h>

namespace hv::sql {

Connection::~Connection()
{
    close();
}

bool Connection::open(const QString& path, const QByteArray& key)
{
    close();
    path_ = path;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A wrong key is not noticed here: the engine first uses it when it reads a page, so open()
    // can succeed and a later statement fail.
    const int keyRc = rc == SQLITE_OK ? sqlite3_key(db, key.constData(), static_cast<int>(key.size())) : rc;
    if (keyRc != SQLITE_OK) {
        // The engine can hand back a handle even when opening fails. Code and message are copied
        // out of it before it is closed, which also frees it.
        openErrorCode_ = db ? sqlite3_errcode(db) : keyRc;
        openErrorMessage_ = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(keyRc));
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    return true;
}

void Connection::close()
{
    if (db_) {
        // The engine refuses to close while statements are unfinalized, so every Statement must be
        // gone before its connection closes.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

int Connection::exec(const char* sql)
{
    if (!db_)
        return SQLITE_MISUSE;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int Connection::errorCode() const
{
    return db_ ? sqlite3_errcode(db_) : openErrorCode_;
}

QString Connection::errorMessage() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : openErrorMessage_;
}

bool Connection::autocommit() const
{
    // A closed connection counts as having no transaction; a Transaction on it then tries BEGIN,
    // gets SQLITE_MISUSE and stays not begun.
    return !db_ || sqlite3_get_autocommit(db_) != 0;
}

Statement::Statement(const Connection& connection, const char* sql)
{
    if (!connection.handle()) {
        prepareError_ = SQLITE_MISUSE;
        return;
    }
    prepareError_ = sqlite3_prepare_v2(connection.handle(), sql, -1, &stmt_, nullptr);
    if (prepareError_ != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, qint64 value)
{
    if (stmt_)
        sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bind(int index, const QString& text)
{
    if (stmt_) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because utf8 dies at
        // the end of this block. An empty string is bound as empty text, not as NULL.
        sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
}

void Statement::bindNull(int index)
{
    if (stmt_)
        sqlite3_bind_null(stmt_, index);
}

int Statement::step()
{
    if (!stmt_)
        return prepareError_;
    return sqlite3_step(stmt_);
}

Row Statement::row() const
{
    Row cells;
    if (!stmt_)
        return cells;
    const int count = sqlite3_column_count(stmt_);
    cells.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Cell& cell = cells[static_cast<std::size_t>(i)];
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            cell.kind = Cell::Kind::Integer;
            cell.integer = sqlite3_column_int64(stmt_, i);
            break;
        case SQLITE_FLOAT:
            cell.kind = Cell::Kind::Real;
            cell.real = sqlite3_column_double(stmt_, i);
            break;
        case SQLITE_NULL:
            break;
        // Text and blobs both land here. The text must be fetched before its byte count, as
        // fetching may convert the value and change its length.
        default: {
            cell.kind = Cell::Kind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            cell.text = QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i));
            break;
        }
        }
    }
    return cells;
}

Transaction::Transaction(Connection& connection) : connection_(connection), nested_(!connection.autocommit())
{
    // BEGIN IMMEDIATE takes the write lock now, so a competing writer shows up here and not midway
    // through the writes.
    begun_ = connection_.exec(nested_ ? "SAVEPOINT hv_nested" : "BEGIN IMMEDIATE") == SQLITE_OK;
}

Transaction::~Transaction()
{
    if (!begun_)
        return;
    if (nested_) {
        // The engine may have ended the outer transaction itself after a failure.
        if (!connection_.autocommit())
            connection_.exec("ROLLBACK TO hv_nested");
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it, and
        // the outer transaction goes on.
        if (!connection_.autocommit())
            connection_.exec("RELEASE hv_nested");
    } else {
        connection_.exec("ROLLBACK");
    }
}

bool Transaction::commit()
{
    // Releasing a savepoint only merges its changes into the outer transaction, which can still
    // roll them back. After a failure begun_ stays true, so the destructor rolls back.
    if (!begun_ || connection_.exec(nested_ ? "RELEASE hv_nested" : "COMMIT") != SQLITE_OK)
        return false;
    begun_ = false;
    return true;
}

} // namespace hv::sql
