// What reaches a PulseAudio server's null sink ("hvnull" unless another is named), recorded from
// its monitor by parec as 32-bit float mono samples until stopped.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cstring>
#include <vector>

namespace hv::test {

class PulseRecorder {
public:
    // server: a PULSE_SERVER address; empty for the one of the environment. The recorder asks for
    // no latency of its own: a short one lowers the sink's to it, far below the application's
    // buffer, and the sink then runs dry of the application's sound whenever the machine is busy.
    explicit PulseRecorder(const QString& server = {}, int rate = 48000, const QString& sink = "hvnull")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!server.isEmpty())
            env.insert("PULSE_SERVER", server);
        process_.setProcessEnvironment(env);
        process_.start("parec",
                       {"-d", sink + ".monitor", "--format=float32le", "--rate=" + QString::number(rate),
                        "--channels=1", "--raw"});
    }
    bool Started() { return process_.waitForStarted(5000); }
    // The recording so far, taking the data in as it comes (whole samples only).
    const std::vector<float>& Take()
    {
        pending_ += process_.readAllStandardOutput();
        const size_t whole = size_t(pending_.size()) / sizeof(float);
        if (whole == 0)
            return samples_;
        const size_t old = samples_.size();
        samples_.resize(old + whole);
        std::memcpy(samples_.data() + old, pending_.constData(), whole * sizeof(float));
        pending_.remove(0, qsizetype(whole * sizeof(float)));
        return samples_;
    }
    std::vector<float> Stop()
    {
        process_.terminate();
        process_.waitForFinished(5000);
        return Take();
    }
    qint64 Received() { return qint64(Take().size()); }
    // Seconds recorded so far at the rate asked.
    double Seconds(int rate = 48000) { return double(Take().size()) / rate; }

private:
    QProcess process_;
    QByteArray pending_;
    std::vector<float> samples_;
};

} // namespace hv::test
