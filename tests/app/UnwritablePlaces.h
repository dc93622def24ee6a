// Places the settings file cannot be written to, made for real: a read-only file or folder, and
// a small filesystem that is full. The superuser ignores permissions, so as root the test
// process runs in a mount namespace of its own (EnterOwnMountNamespace, before any thread
// starts) and uses read-only bind mounts and a tmpfs there; otherwise permissions do, and a
// full filesystem cannot be had.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace hv::test {

inline bool& OwnMountNamespace()
{
    static bool own = false;
    return own;
}

// Call first thing in main: mounts made later stay in this process and go with it.
inline void EnterOwnMountNamespace()
{
    if (::geteuid() != 0)
        return;
    OwnMountNamespace()
        = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Why a place of this kind cannot be made here; empty when it can.
inline QString CannotMakeFullFilesystem()
{
    if (OwnMountNamespace())
        return {};
    return ::geteuid() == 0 ? QStringLiteral("no mount namespace of our own (unshare refused)")
                            : QStringLiteral("a filesystem can only be mounted as root");
}
inline QString CannotMakeReadOnly()
{
    if (::geteuid() != 0 || OwnMountNamespace())
        return {};
    return QStringLiteral("the superuser ignores permissions and unshare was refused");
}

// A file or folder made read-only while it lives (path must exist).
class ReadOnly {
public:
    explicit ReadOnly(const QString& path) : path_(path.toLocal8Bit())
    {
        if (OwnMountNamespace()) {
            mounted_ = ::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0;
            made_ = mounted_
                && ::mount(nullptr, path_.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)
                    == 0;
        } else {
            permissions_ = QFile::permissions(path);
            made_ = QFile::setPermissions(
                path,
                permissions_
                    & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        }
    }
    ~ReadOnly()
    {
        if (mounted_)
            ::umount(path_.constData());
        else if (made_)
            QFile::setPermissions(QString::fromLocal8Bit(path_), permissions_);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    bool Made() const { return made_; }

private:
    QByteArray path_;
    QFile::Permissions permissions_;
    bool mounted_ = false;
    bool made_ = false;
};

// A tmpfs of the given size on folder (which must exist) while it lives.
class SmallFilesystem {
public:
    SmallFilesystem(const QString& folder, int kilobytes) : path_(folder.toLocal8Bit())
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
        mounted_ = OwnMountNamespace()
            && ::mount("tmpfs", path_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFilesystem()
    {
        if (mounted_)
            ::umount2(path_.constData(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;
    bool Mounted() const { return mounted_; }

    // Writes a filler file until the filesystem has no room left; true when it is full.
    bool Fill() const
    {
        const QByteArray filler = path_ + "/filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'x');
        ssize_t written = 0;
        do
            written = ::write(fd, block.data(), block.size());
        while (written > 0);
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray path_;
    bool mounted_ = false;
};

} // namespace hv::test
