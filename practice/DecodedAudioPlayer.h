// An audio file decoded whole into memory (Qt Multimedia's decoder) and played from there
// through a sound server stream of the application's own (ServerOutput): a loop goes on from the
// last sample to the first with no gap, and a file that cannot be decoded says so once, before
// anything plays. A stream that the server drops (it went away) is made anew, tried again after
// 0.25 s, doubling up to 4 s, and plays on from where it stopped; one that cannot be made at Play
// is said once (noOutput) and tried again at the next Play, while the server is looked for as
// often, so that outputBack says it is back without another Play. A pause fades out over 5 ms
// where the stream plays (the stream is closed once the fade has been heard) and the next Play
// fades in from the frame where the sound stopped (Playhead); a new stream begins with 46 ms of
// silence, which is all a server may leave out of its start.
#pragma once

#include "practice/Playhead.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class OutputWatch;
class QAudioDecoder;
class ServerOutput;

class DecodedAudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit DecodedAudioPlayer(QObject* parent = nullptr);
    ~DecodedAudioPlayer() override;

    // Decodes path (in the background); decoded() or failed() follows. Stops what plays.
    void Load(const QString& path);
    void Unload();
    bool IsDecoded() const { return decoded_; }

    // Plays from where a pause left off, or from the start; a file still decoding plays once
    // it is decoded.
    void Play();
    // Fades out; what sounds is over within the stream's buffer and 5 ms.
    void Pause();
    bool IsPlaying() const { return playing_; }
    // A stream to the server is open: while it plays, and after a pause until its fade has been
    // heard.
    bool HasStream() const { return output_ != nullptr; }

    void SetLoop(bool loop);
    // 0 to 1.
    void SetVolume(float volume);

    // The rate the decoded samples are played at.
    static constexpr int kSampleRate = 44100;

signals:
    void decoded();
    // Once a load: the file cannot be decoded (text says why).
    void failed(const QString& text);
    void playingChanged(bool playing);
    // Play found no sound server to play through.
    void noOutput();
    // After noOutput the sound server answers again (or a Play found one): what noOutput said is
    // over.
    void outputBack();

private:
    void Decoded();
    void Fail(const QString& text);
    void StartOutput();
    bool OpenOutput();
    void StopOutput();
    void Reopen();
    void Ended();
    void SetPlaying(bool playing);
    // Pause's work without the fade: the stream closed now.
    void Stop();
    void FadedOut();
    void OutputMissing();
    void OutputBack();
    static bool Render(void* player, float* interleaved, int frames);

    static constexpr int kFadeFrames = kSampleRate * 5 / 1000;
    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLongestRetryMs = 4000;

    QAudioDecoder* decoder_ = nullptr;
    QTimer playedOut_;
    // From the end of a pause's fade until it has been heard.
    QTimer pausedOut_;
    QTimer retry_;
    int retryMs_ = kFirstRetryMs;
    std::unique_ptr<ServerOutput> output_;
    // The decoded samples, read by the output's thread while it plays, changed only when none does.
    Playhead playhead_{kFadeFrames};
    QByteArray decoding_;
    QAudioFormat format_;
    std::atomic<bool> ended_{false};
    bool decoded_ = false;
    bool failed_ = false;
    bool playWhenDecoded_ = false;
    bool playing_ = false;
    // noOutput said, and neither a stream opened nor the server found since.
    bool outputMissing_ = false;
    // Looks for the server while outputMissing_; made at the first noOutput.
    OutputWatch* serverWatch_ = nullptr;
};
