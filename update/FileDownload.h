// Saves one download into a folder under a name of its own: each piece of the body is written
// through QSaveFile as it arrives, so memory stays flat, to a free name ("name (2).ext" when "name.ext" is
// taken), so an existing file is never replaced or deleted, and nothing is left behind when the transfer or
// the write fails or is cancelled. Only a 2xx body is written. The file is saved as data: never run, never
// made executable.
#pragma once

#include "update/HttpGet.h"
#include "update/UpdateSite.h"

#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <memory>

class FileDownload : public QObject {
    Q_OBJECT
public:
    FileDownload(QUrl url, QString folder, QString fileName, const UpdateSite::Limits& limits,
                 QObject* parent = nullptr);
    // Destroying a running download cancels it; nothing is written.
    ~FileDownload() override;

    void Start();

    // The saved file's path once saved().
    QString SavedPath() const { return savedPath_; }
    // Whether failed() came of the file rather than the transfer.
    bool WriteFailed() const { return writeFailed_; }

    // The first name of "name.ext", "name (2).ext", "name (3).ext"... that nothing in folder
    // holds (not even a dangling link); empty when none up to a high count is free.
    static QString FreeName(const QString& folder, const QString& fileName);

signals:
    void progress(qint64 received, qint64 total);
    void saved(const QString& path);
    void failed(const QString& reason);

private:
    bool Write(const QByteArray& piece);
    void OnFinished();

    QString folder_;
    QString fileName_;
    QString savedPath_;
    QString writeError_;
    bool writeFailed_ = false;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<HttpGet> get_;
};
