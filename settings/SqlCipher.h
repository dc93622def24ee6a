// A thin owner of SQLCipher handles: a connection and prepared statements with bound values.
// SQL text given here is always a constant of the program; values travel only as bindings.
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hv::sql {

// One cell of a result row, copied out of the engine.
struct Cell {
    enum class Kind { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0.0;
    QString text;
};
using Row = std::vector<Cell>;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file (never creates one) and gives the key before any read.
    // On failure the connection stays closed and errorCode()/errorMessage() tell why.
    bool open(const QString& path, const QByteArray& key);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // The file given to the last open, also after a failed one (messages name it).
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs one constant statement without bindings; SQLITE_OK or the engine's code.
    int exec(const char* sql);

    int errorCode() const;
    QString errorMessage() const;
    // True while no transaction is open.
    bool autocommit() const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
    int openErrorCode_ = 0;
    QString openErrorMessage_;
};

class Statement {
public:
    Statement(const Connection& connection, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return stmt_ != nullptr; }

    // Indices count from 1, as the engine's do.
    void bind(int index, qint64 value);
    void bind(int index, const QString& text);
    void bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or the engine's error code (also when not prepared).
    int step();
    // The current row, every column in table order.
    Row row() const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareError_ = 0;
};

// One write transaction (BEGIN IMMEDIATE), rolled back unless committed. Inside a transaction
// already open it is a savepoint of it, so that one outer transaction can hold several writes.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return begun_; }
    bool commit();

private:
    Connection& connection_;
    bool begun_ = false;
    bool nested_ = false;
};

} // namespace hv::sql
