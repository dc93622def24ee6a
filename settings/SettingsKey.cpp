#include "settings/SettingsKey.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace hv {

namespace {

// SQLCipher 3's key derivation, which the files written so far were made with.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kKdfRounds = 64000;

// A folder that is this user's own, a real folder (not a link) that nobody else may enter.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info { };
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QByteArray KeyFileName(const QByteArray& salt)
{
    const QString folder = KeyCacheFolder();
    if (folder.isEmpty() || salt.size() != kSaltBytes)
        return {};
    return QFile::encodeName(folder) + '/' + salt.toHex() + ".key";
}

struct Prepared {
    QString path;
    QByteArray salt;
    QByteArray key;
    bool derivedNow = false;
    // No file there yet: salt is a new one, for the file the launch will create.
    bool newFile = false;
};

std::mutex preparedMutex;
std::optional<std::future<Prepared>> prepared;

// A new file's salt and key: made before the file, so that creating it derives nothing on the
// GUI thread (a first launch derived twice there, for the file made and for it opened again:
// 100 ms of its 250 to 350 before the window on four loaded processors).
Prepared PrepareNew(const QString& path, const QByteArray& passphrase)
{
    Prepared result{path, QByteArray(kSaltBytes, '\0'), {}, true, true};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(result.salt.data()), kSaltBytes) != 1)
        return {path, {}, {}, false, true};
    result.key = DeriveFileKey(passphrase, result.salt);
    return result;
}

Prepared Prepare(const QString& path, const QByteArray& passphrase)
{
    Prepared result{path, FileSalt(path), {}, false};
    if (result.salt.isEmpty())
        return PrepareNew(path, passphrase);
    result.key = CachedFileKey(result.salt);
    if (result.key.isEmpty()) {
        result.key = DeriveFileKey(passphrase, result.salt);
        result.derivedNow = true;
    }
    return result;
}

std::optional<Prepared> TakePrepared()
{
    const std::lock_guard lock(preparedMutex);
    if (!prepared)
        return std::nullopt;
    Prepared result = prepared->get();
    prepared.reset();
    return result;
}

} // namespace

QByteArray FileSalt(const QString& path)
{
    // No QFile: this runs on a thread before the application object exists, and the first
    // thread that makes a QObject becomes Qt's main thread. Never blocks (a FIFO or a device at
    // that name, which the launch refuses); only a regular file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info { };
    QByteArray salt(kSaltBytes, '\0');
    const bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && ::read(fd, salt.data(), size_t(kSaltBytes)) == kSaltBytes;
    ::close(fd);
    return read ? salt : QByteArray();
}

QByteArray DeriveFileKey(const QByteArray& passphrase, const QByteArray& salt)
{
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                               kKdfRounds, kKeyBytes, reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return {};
    return key;
}

QByteArray RawKeyText(const QByteArray& key, const QByteArray& newFileSalt)
{
    return "x'" + key.toHex().toUpper() + newFileSalt.toHex().toUpper() + "'";
}

QString KeyCacheFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !runtime.startsWith('/') || !IsPrivateFolder(runtime))
        return {};
    const QByteArray folder = runtime + "/harmovia";
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? QFile::decodeName(folder) : QString();
}

QByteArray CachedFileKey(const QByteArray& salt)
{
    const QByteArray name = KeyFileName(salt);
    if (name.isEmpty())
        return {};
    // Never blocks (a FIFO or a device at that name) and never follows a link; what it is, is
    // asked of the open file itself.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info { };
    QByteArray hex(2 * kKeyBytes, '\0');
    const bool ownFile = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_size == hex.size();
    const bool read = ownFile && ::read(fd, hex.data(), size_t(hex.size())) == hex.size();
    ::close(fd);
    if (!read)
        return {};
    const QByteArray key = QByteArray::fromHex(hex);
    return key.size() == kKeyBytes ? key : QByteArray();
}

void StoreFileKey(const QByteArray& salt, const QByteArray& key)
{
    const QByteArray name = KeyFileName(salt);
    if (name.isEmpty() || key.size() != kKeyBytes)
        return;
    // Written under a name of its own and moved into place: a reader sees all of it or none.
    const QByteArray part = name + '.' + QByteArray::number(qint64(getpid()));
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray hex = key.toHex();
    const bool written = ::write(fd, hex.constData(), size_t(hex.size())) == hex.size();
    ::close(fd);
    if (!written || ::rename(part.constData(), name.constData()) != 0)
        ::unlink(part.constData());
}

FileKey KeyForFile(const QString& path, const QByteArray& passphrase)
{
    std::optional<Prepared> ready = TakePrepared();
    FileKey result;
    result.salt = FileSalt(path);
    if (result.salt.isEmpty()) {
        result.text = passphrase;
        return result;
    }
    if (!ready || ready->path != path || ready->salt != result.salt || ready->key.isEmpty())
        ready = Prepare(path, passphrase);
    if (ready->key.isEmpty()) {
        result.text = passphrase;
        return result;
    }
    result.derived = ready->key;
    result.derivedNow = ready->derivedNow;
    result.text = RawKeyText(result.derived);
    return result;
}

FileKey KeyForNewFile(const QString& path, const QByteArray& passphrase)
{
    std::optional<Prepared> ready = TakePrepared();
    if (!ready || ready->path != path || !ready->newFile || ready->key.isEmpty())
        ready = PrepareNew(path, passphrase);
    FileKey result;
    if (ready->key.isEmpty()) {
        result.text = passphrase;
        return result;
    }
    result.salt = ready->salt;
    result.derived = ready->key;
    result.derivedNow = true;
    result.text = RawKeyText(result.derived, result.salt);
    return result;
}

void PrepareKeyInBackground(const QString& path, const QByteArray& passphrase)
{
    const std::lock_guard lock(preparedMutex);
    if (!prepared)
        prepared = std::async(std::launch::async, Prepare, path, passphrase);
}

} // namespace hv
