#include "sound/JackServer.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace hv {

namespace {

QString PipeWireSocket()
{
    QByteArray folder = qgetenv("PIPEWIRE_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return {};
    QByteArray remote = qgetenv("PIPEWIRE_REMOTE");
    if (remote.isEmpty())
        remote = "pipewire-0";
    return QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLocal8Bit(remote));
}

} // namespace

bool JackdAnnounced()
{
    QByteArray server = qgetenv("JACK_DEFAULT_SERVER");
    if (server.isEmpty())
        server = "default";
    const QString socket
        = QStringLiteral("/dev/shm/jack_%1_%2_0").arg(QString::fromLocal8Bit(server)).arg(getuid());
    return QFileInfo::exists(socket);
}

bool PipeWireAnnounced()
{
    const QString pipeWire = PipeWireSocket();
    return !pipeWire.isEmpty() && QFileInfo::exists(pipeWire);
}

bool JackServerAnnounced()
{
    return JackdAnnounced() || PipeWireAnnounced();
}

QStringList JackServerFolders()
{
    QStringList folders{QStringLiteral("/dev/shm")};
    if (const QString pipeWire = PipeWireSocket(); !pipeWire.isEmpty())
        folders << QFileInfo(pipeWire).absolutePath();
    return folders;
}

} // namespace hv
