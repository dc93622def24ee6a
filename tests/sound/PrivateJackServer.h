// A JACK dummy server of a test's or benchmark's own: its own name (so stopping it touches
// nobody else's), started and stopped by its own PID.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class PrivateJackServer {
public:
    // driverOptions go to the dummy driver after the rate and period, e.g. {"-P", "0"} for a
    // server without playback ports.
    explicit PrivateJackServer(QString name, QStringList driverOptions = {})
        : name_(std::move(name)), driverOptions_(std::move(driverOptions))
    {
    }
    ~PrivateJackServer() { Stop(); }

    const QString& Name() const { return name_; }

    // Starts the server (128 frames at 48 kHz, as a low-latency desktop runs) and waits until
    // it takes clients.
    bool Start()
    {
        jackd_.setProcessChannelMode(QProcess::MergedChannels);
        jackd_.start(QStringLiteral("jackd"),
                     QStringList{"-n", name_, "-r", "-S", "-d", "dummy", "-r", "48000", "-p", "128"}
                         + driverOptions_);
        if (!jackd_.waitForStarted(5000))
            return false;
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {"-s", name_, "-w", "-t", "10"});
        return wait.waitForFinished(15000) && wait.exitCode() == 0;
    }

    void Stop()
    {
        if (jackd_.state() == QProcess::NotRunning)
            return;
        jackd_.terminate(); // SIGTERM to our own server's PID
        if (!jackd_.waitForFinished(5000)) {
            jackd_.kill();
            jackd_.waitForFinished(2000);
        }
    }

private:
    QString name_;
    QStringList driverOptions_;
    QProcess jackd_;
};
