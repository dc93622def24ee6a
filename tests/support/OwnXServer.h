// A virtual X server of a benchmark's own, started and checked by tests/support/with-x.sh as the
// tests' are (bounded tries, each retry said on standard error); it ends with the object.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class OwnXServer {
public:
    explicit OwnXServer(const QString& screen = QStringLiteral("1600x1200x24"))
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The shell inside says the display, then holds the server until its input closes.
        process_.start("sh", {HV_WITH_X, screen, "sh", "-c", "echo \"$DISPLAY\"; read -r _"});
        // with-x.sh gives up by itself after its tries (3 of at most 15 s); this bound is a spare.
        if (process_.waitForReadyRead(120000))
            display_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~OwnXServer()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(15000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when no server came up; with-x.sh has said why.
    const QString& Display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};
