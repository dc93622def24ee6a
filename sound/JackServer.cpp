#include "sound/JackServer.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace hv {

bool JackServerRunning()
{
    QByteArray server = qgetenv("JACK_DEFAULT_SERVER");
    if (server.isEmpty())
        server = "default";
    const QString socket
        = QStringLiteral("/dev/shm/jack_%1_%2_0").arg(QString::fromLocal8Bit(server)).arg(getuid());
    return QFileInfo::exists(socket);
}

} // namespace hv
