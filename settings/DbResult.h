// Outcome of a settings-file operation. Errors come back as values so that the caller (the
// application object) decides how to show them and whether start-up can go on.
#pragma once

#include <QString>

#include <utility>

class DbResult {
public:
    enum class Status { Ok, Failed, Fatal };

    static DbResult Ok() { return DbResult(Status::Ok, {}); }
    // Shown to the user; the application goes on.
    static DbResult Failed(QString message) { return DbResult(Status::Failed, std::move(message)); }
    // Shown to the user; start-up must end with a non-zero exit status.
    static DbResult Fatal(QString message) { return DbResult(Status::Fatal, std::move(message)); }

    bool ok() const { return status_ == Status::Ok; }
    bool fatal() const { return status_ == Status::Fatal; }
    Status status() const { return status_; }
    const QString& message() const { return message_; }

private:
    DbResult(Status status, QString message) : status_(status), message_(std::move(message)) { }

    Status status_;
    QString message_;
};
