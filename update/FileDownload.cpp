/*
 * Streams a download into a temporary file and gives it its final name only once the transfer has
 * succeeded. HttpGet hands body pieces to Write, which picks the name and opens the file on the
 * first one; a false return ends the transfer as a Sink failure. OnFinished then commits or
 * discards the file and emits either saved or failed. The reason for a failed write travels from
 * Write to OnFinished in writeError_.
 */
#include "update/FileDownload.h"

#include "update/UpdateTexts.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

constexpr int kMaxNumberedName = 999;

bool Taken(const QString& path)
{
    // exists() follows links and is false for a dangling one, hence the second test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// "name (n).ext"; a double suffix such as ".tar.gz" stays whole.
QString Numbered(const QString& fileName, int n)
{
    // For "a.tar.gz" the last dot is at 5 and ".tar." at 1; 1 + 4 == 5 moves the split to 1,
    // giving "a (2).tar.gz".
    qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot > 0) {
        const qsizetype tar = fileName.lastIndexOf(QLatin1String(".tar."), -1, Qt::CaseInsensitive);
        if (tar > 0 && tar + 4 == dot)
            dot = tar;
    }
    // No dot, or only a leading one, means no suffix: ".profile" becomes ".profile (2)".
    if (dot <= 0)
        return fileName + QStringLiteral(" (%1)").arg(n);
    return fileName.left(dot) + QStringLiteral(" (%1)").arg(n) + fileName.mid(dot);
}

} // namespace

FileDownload::FileDownload(QUrl url, QString folder, QString fileName, const UpdateSite::Limits& limits,
                           QObject* parent)
    : QObject(parent), folder_(std::move(folder)), fileName_(std::move(fileName))
{
    HttpGet::Options options;
    options.maxBytes = limits.downloadBytes;
    options.timeoutMs = limits.downloadStallMs;
    // The stall limit starts again whenever data arrives, so a slow but steady download is ended
    // only by the total limit.
    options.timeoutIsIdle = true;
    options.totalTimeoutMs = limits.downloadTotalMs;
    get_ = std::make_unique<HttpGet>(std::move(url), options,
                                     [this](const QByteArray& piece) { return Write(piece); });
    connect(get_.get(), &HttpGet::progress, this, &FileDownload::progress);
    connect(get_.get(), &HttpGet::finished, this, &FileDownload::OnFinished);
}

FileDownload::~FileDownload()
{
    // The transfer stops first, then the unfinished file is discarded.
    get_.reset();
    if (file_)
        file_->cancelWriting();
}

void FileDownload::Start()
{
    get_->Start();
}

QString FileDownload::FreeName(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (!Taken(dir.filePath(fileName)))
        return fileName;
    // Numbering starts at 2, the plain name counting as the first; after 999 the empty result
    // makes Write fail.
    for (int n = 2; n <= kMaxNumberedName; ++n) {
        const QString candidate = Numbered(fileName, n);
        if (!Taken(dir.filePath(candidate)))
            return candidate;
    }
    return {};
}

// The file is opened with the first piece of a 2xx body, so a failed request touches nothing.
bool FileDownload::Write(const QByteArray& piece)
{
    if (!file_) {
        if (!QDir().mkpath(folder_)) {
            // Read at once, before building the message can change errno.
            const int error = errno;
            writeError_ = QDir::toNativeSeparators(folder_) + u'\n' + qt_error_string(error);
            return false;
        }
        const QString name = FreeName(folder_, fileName_);
        if (name.isEmpty()) {
            writeError_ = QDir::toNativeSeparators(QDir(folder_).filePath(fileName_));
            return false;
        }
        file_ = std::make_unique<QSaveFile>(QDir(folder_).filePath(name));
        // Written next to the target and renamed at the end, never straight into place.
        file_->setDirectWriteFallback(false);
        if (!file_->open(QIODevice::WriteOnly)) {
            writeError_ = QDir::toNativeSeparators(file_->fileName()) + u'\n' + file_->errorString();
            return false;
        }
    }
    // A short write counts as a failure too, since the saved file would lack bytes.
    if (file_->write(piece) != piece.size()) {
        writeError_ = QDir::toNativeSeparators(file_->fileName()) + u'\n' + file_->errorString();
        return false;
    }
    return true;
}

void FileDownload::OnFinished()
{
    // The order of the tests matters: file_ may be null until the empty-body case has called
    // Write, which opens a file without adding bytes. When that succeeds, the chain goes on to the
    // name check and the commit.
    QString reason;
    if (get_->failure() == HttpGet::Failure::Sink)
        reason = ZQUpdateModule::kWriteError() + u'\n' + writeError_;
    else if (get_->failure() != HttpGet::Failure::None)
        reason = get_->FailureText();
    else if (!file_ && !Write(QByteArray())) // an empty file is still the server's answer
        reason = ZQUpdateModule::kWriteError() + u'\n' + writeError_;
    // A file of that name that appeared while the download ran is left alone.
    else if (Taken(file_->fileName()))
        reason = ZQUpdateModule::kWriteError() + u'\n' + QDir::toNativeSeparators(file_->fileName());
    else if (!file_->commit())
        reason = ZQUpdateModule::kWriteError() + u'\n' + QDir::toNativeSeparators(file_->fileName()) + u'\n'
            + file_->errorString();

    if (!reason.isEmpty()) {
        // With no transfer failure, a reason can only have come from opening, naming or committing
        // the file here, so None counts as a write failure alongside Sink.
        writeFailed_ = get_->failure() == HttpGet::Failure::Sink || get_->failure() == HttpGet::Failure::None;
        if (file_)
            file_->cancelWriting();
        // Released before the signal, so the temporary file is gone by the time a receiver reacts.
        file_.reset();
        emit failed(reason);
        return;
    }
    savedPath_ = file_->fileName();
    file_.reset();
    emit saved(savedPath_);
}
