// Notices when the audio output has stopped (its sound server went away: FluidSynth's
// PulseAudio driver ends its thread on the first failed write and only logs it), says so once,
// and makes the output anew with a growing pause between tries until the server takes it again.
// It is woken by the failure itself (Notify, from any thread), so an idle window is not.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class OutputWatch : public QObject {
    Q_OBJECT
public:
    // True once the output's thread has given up.
    using Failed = std::function<bool()>;
    // Closes the dead output and opens a new one: true when it opened.
    using Reopen = std::function<bool()>;

    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLongestRetryMs = 4000;

    OutputWatch(Failed failed, Reopen reopen, QObject* parent = nullptr);

    // The output may have failed: looked at on the watch's own thread. Safe from any thread.
    void Notify();

signals:
    // The output stopped. Once per loss.
    void lost();
    // The output plays again.
    void back();

private:
    void Check();
    void Retry();

    Failed failed_;
    Reopen reopen_;
    bool watching_ = true;
    QTimer retry_;
    int retryMs_ = kFirstRetryMs;
};
