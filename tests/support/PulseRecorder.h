// What reaches a PulseAudio server's null sink "hvnull", recorded from its monitor by parec as
// 32-bit float mono samples until stopped.
#pragma once

#include <QProcess>
#include <QString>

#include <cstring>
#include <vector>

namespace hv::test {

class PulseRecorder {
public:
    // server: a PULSE_SERVER address; empty for the one of the environment.
    explicit PulseRecorder(const QString& server = {}, int rate = 48000)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!server.isEmpty())
            env.insert("PULSE_SERVER", server);
        process_.setProcessEnvironment(env);
        process_.start("parec", {"-d", "hvnull.monitor", "--format=float32le", "--rate=" + QString::number(rate),
                                 "--channels=1", "--raw", "--latency-msec=10"});
    }
    bool Started() { return process_.waitForStarted(5000); }
    std::vector<float> Stop()
    {
        process_.terminate();
        process_.waitForFinished(5000);
        const QByteArray bytes = received_ + process_.readAllStandardOutput();
        std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
        return samples;
    }
    qint64 Received() { return process_.bytesAvailable() + received_.size(); }
    // Seconds recorded so far (at the rate asked), taking the data in as it comes.
    double Seconds(int rate = 48000)
    {
        received_ += process_.readAllStandardOutput();
        return double(received_.size()) / sizeof(float) / rate;
    }

private:
    QProcess process_;
    QByteArray received_;
};

} // namespace hv::test
