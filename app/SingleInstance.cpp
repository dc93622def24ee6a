#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <sys/socket.h>

namespace {

// The one request there is, the two answers, and the launch's confirmation that it still waits
// for a taken request; anything else on the socket is ignored.
constexpr char kNewWindowRequest[] = "new\n";
constexpr char kTaken[] = "ok\n";
constexpr char kRefused[] = "no\n";
constexpr char kConfirmed[] = "go\n";
constexpr char kTakenProperty[] = "hvTaken";
constexpr qint64 kLongestLine = 64;
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 2000;
constexpr int kLeastAnswerMs = 1000;
constexpr int kQuitWaitMs = 100;
constexpr int kQuitWaits = 100;

// The process at the other end of a local connection (Linux), 0 when not known.
qint64 PeerPid(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::Claim()
{
    if (server_)
        return Role::Running;
    if (socketPath_.isEmpty())
        return Role::Alone;
    for (int wait = 0; wait < kQuitWaits; ++wait) {
        // Two launches at once: the second waits until the first listens, then hands over. The
        // lock and the answer share one bound: a launch stopped while it held the lock keeps
        // this one no longer than an instance that does not answer.
        const QDeadlineTimer bound(SingleInstance::kAnswerMs);
        QLockFile lock(socketPath_ + QStringLiteral(".lock"));
        const bool locked = lock.tryLock(int(bound.remainingTime()));
        const Answer answer = HandOver(bound);
        if (answer == Answer::Taken)
            return Role::HandedOver;
        if (answer == Answer::NoAnswer)
            return Role::NotAnswering;
        if (answer == Answer::NoInstance)
            return locked ? Listen() : Role::Alone;
        lock.unlock();
        QThread::msleep(kQuitWaitMs);
    }
    return Role::Alone;
}

SingleInstance::Role SingleInstance::Listen()
{
    // Nobody answers: whatever socket file is there was left by an instance that died.
    QLocalServer::removeServer(socketPath_);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath_)) {
        qWarning("Harmovia: no hand-over socket at %s: %s", qUtf8Printable(socketPath_),
                 qUtf8Printable(server->errorString()));
        return Role::Alone;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
    server_ = std::move(server);
    return Role::Running;
}

SingleInstance::Answer SingleInstance::HandOver(const QDeadlineTimer& bound)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectMs))
        return Answer::NoInstance;
    holderPid_ = PeerPid(socket);
    socket.write(kNewWindowRequest);
    if (!socket.waitForBytesWritten(kWriteMs) && socket.bytesToWrite() > 0)
        return Answer::NoInstance;
    // One deadline for the whole answer: a connection that stays open without a line (a
    // stopped or hung instance) never holds the launch longer. A holder that goes meanwhile
    // closes the connection: the socket is then taken over.
    const QDeadlineTimer deadline(std::max<qint64>(bound.remainingTime(), kLeastAnswerMs));
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())) && deadline.hasExpired()
            && socket.state() == QLocalSocket::ConnectedState)
            return Answer::NoAnswer;
    }
    if (socket.readLine(kLongestLine) != kTaken)
        return Answer::Refused;
    // Only the confirmation lets the instance act: a launch that gave up before the answer came
    // (and said so) leaves nothing behind. An instance that went meanwhile is asked again.
    socket.write(kConfirmed);
    if (!socket.waitForBytesWritten(kWriteMs) && socket.bytesToWrite() > 0)
        return Answer::Refused;
    return Answer::Taken;
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // A launch waits this long for the answer and then ends: a connection still open by then
        // (a request waiting for its confirmation, a peer that sends nothing) is of no launch.
        QTimer::singleShot(kAnswerMs, socket, &QLocalSocket::abort);
        Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kLongestLine);
        if (socket->property(kTakenProperty).toBool()) {
            // The launch still waits: only now is its request acted on. One that gave up closed
            // its end instead, and its request goes with the connection.
            socket->disconnectFromServer();
            if (line == kConfirmed && accepting_)
                emit NewWindowRequested();
            return;
        }
        const bool take = line == kNewWindowRequest && accepting_;
        socket->write(take ? kTaken : kRefused);
        if (!take) {
            socket->disconnectFromServer();
            return;
        }
        socket->setProperty(kTakenProperty, true);
    }
    // A peer that sends more than a line without a line end is not one of ours.
    if (socket->bytesAvailable() > kLongestLine)
        socket->abort();
}

namespace hv {

QString InstanceSocketPath(const QString& settingsFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray folder = QDir(settingsFolder).absolutePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return runtime + QStringLiteral("/harmovia-") + QString::fromLatin1(hash);
}

} // namespace hv
