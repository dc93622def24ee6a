// A JACK dummy server of a test's or benchmark's own: its own name (so stopping it touches
// nobody else's), started and stopped by its own PID. One that does not start, and the clients
// that end because the test stopped it, are told apart from Harmovia's doing (OwnJackClient.h).
#pragma once

#include "OwnJackClient.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>

class PrivateJackServer {
public:
    // Synchronous waits for every client's cycle to end before the next begins (-S), without
    // real-time threads (-r); Default is jackd as it runs by default: asynchronous (the next
    // cycle begins on time whatever client is late) and real-time where the system allows it.
    enum class Mode { Synchronous, Default };

    // driverOptions go to the dummy driver after the rate and period, e.g. {"-P", "0"} for a
    // server without playback ports.
    explicit PrivateJackServer(QString name, QStringList driverOptions = {}, Mode mode = Mode::Synchronous)
        : name_(std::move(name)), driverOptions_(std::move(driverOptions)), mode_(mode)
    {
    }
    ~PrivateJackServer() { Stop(); }

    const QString& Name() const { return name_; }
    qint64 Pid() const { return jackd_.processId(); }

    // The server started as an ordinary user without real-time rights starts it: no real-time
    // limit, and no CAP_SYS_NICE even for root (taken out of the bounding set of its process).
    void WithoutRealTimeRights()
    {
        jackd_.setChildProcessModifier([] {
            const rlimit none{0, 0};
            setrlimit(RLIMIT_RTPRIO, &none);
            prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
        });
    }

    // Starts the server (128 frames at 48 kHz, as a low-latency desktop runs) and waits until
    // it takes clients.
    bool Start()
    {
        jackd_.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList mode = mode_ == Mode::Synchronous ? QStringList{"-r", "-S"} : QStringList{};
        jackd_.start(QStringLiteral("jackd"),
                     QStringList{"-n", name_} + mode + QStringList{"-d", "dummy", "-r", "48000", "-p", "128"}
                         + driverOptions_);
        QProcess wait;
        if (jackd_.waitForStarted(5000)) {
            wait.start(QStringLiteral("jack_wait"), {"-s", name_, "-w", "-t", "10"});
            if (wait.waitForFinished(15000) && wait.exitCode() == 0)
                return true;
        }
        JackHarness::Fault("the test's own JACK server " + name_.toStdString()
                           + " did not start: the harness's failure, not Harmovia's");
        return false;
    }

    // What the server printed so far (its notices of late clients among it).
    QString Log()
    {
        log_ += QString::fromLocal8Bit(jackd_.readAll());
        return log_;
    }

    void Stop()
    {
        if (jackd_.state() == QProcess::NotRunning)
            return;
        JackHarness::ServerStoppedOnPurpose(name_.toStdString());
        jackd_.terminate(); // SIGTERM to our own server's PID
        if (!jackd_.waitForFinished(5000)) {
            jackd_.kill();
            jackd_.waitForFinished(2000);
        }
    }

private:
    QString name_;
    QStringList driverOptions_;
    Mode mode_;
    QProcess jackd_;
    QString log_;
};

// Points JACK clients of this process at a server of the test's own while it lives.
class OwnServer {
public:
    explicit OwnServer(const PrivateJackServer& server) : kept_(qgetenv("JACK_DEFAULT_SERVER"))
    {
        qputenv("JACK_DEFAULT_SERVER", server.Name().toUtf8());
    }
    ~OwnServer() { qputenv("JACK_DEFAULT_SERVER", kept_); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

private:
    QByteArray kept_;
};
