// One running Harmovia a settings file. A later launch with the same settings hands its
// request (a new main window) to the running one through a local socket in the user's
// runtime folder and ends with status 0, so that two processes never write one file. An instance
// that takes the request but does not answer within a few seconds (stopped, or hung) is
// reported, so that no launch ends silently. The instance acts on a request only once the
// launch has confirmed, after the answer, that it still waits: a launch that ended meanwhile
// leaves no window to open later.
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Running, // no other instance: this one listens for later launches
        HandedOver, // another instance took the request: this process should end
        Alone, // no runtime folder or no socket: run without hand-over
        NotAnswering, // an instance holds the socket but does not answer: say so and end
    };

    // How long a launch waits for the running instance's answer.
    static constexpr int kAnswerMs = 4000;

    // socketPath empty: always Alone.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the request to the running instance, or becomes it. A socket left by an instance
    // that died is replaced; launches at the same moment are serialised by a lock file; while
    // the running instance quits, this waits for it to end and then becomes the running one.
    Role Claim();

    // The running instance quits: later requests are refused, so that their launches wait
    // until it has written its settings and then start on their own.
    void StopAccepting() { accepting_ = false; }

    const QString& SocketPath() const { return socketPath_; }
    // The process that holds the socket and did not answer (NotAnswering), 0 when not known.
    qint64 HolderPid() const { return holderPid_; }

signals:
    // A later launch asked for a new main window.
    void NewWindowRequested();

private:
    enum class Answer { Taken, Refused, NoInstance, NoAnswer };
    // The answer is awaited until the bound, and for a second at least.
    Answer HandOver(const QDeadlineTimer& bound);
    Role Listen();
    void Accept();
    void Read(QLocalSocket* socket);

    QString socketPath_;
    std::unique_ptr<QLocalServer> server_;
    bool accepting_ = true;
    qint64 holderPid_ = 0;
};

namespace hv {

// The socket of the instance that owns the settings folder: in the user's runtime folder,
// named after a hash of the folder, so that launches with another home (tests, other
// accounts' folders) never meet. Empty when there is no runtime folder.
QString InstanceSocketPath(const QString& settingsFolder);

} // namespace hv
