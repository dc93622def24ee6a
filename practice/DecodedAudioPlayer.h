// An audio file decoded whole into memory (Qt Multimedia's decoder) and played from there
// through an audio sink: a loop goes on from the last sample to the first with no gap, and a
// file that cannot be decoded says so once, before anything plays.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QTimer>

class QAudioDecoder;
class QAudioSink;

// The decoded samples as the sink pulls them, from the start again at the end when looping.
class LoopingPcm : public QIODevice {
public:
    explicit LoopingPcm(QObject* parent = nullptr) : QIODevice(parent) { }
    void SetPcm(QByteArray pcm);
    void Rewind() { position_ = 0; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool AtEnd() const { return position_ >= pcm_.size(); }
    bool IsEmpty() const { return pcm_.isEmpty(); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pcm_;
    qint64 position_ = 0;
    bool loop_ = false;
};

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
    void Pause();
    bool IsPlaying() const { return playing_; }

    void SetLoop(bool loop);
    // 0 to 1.
    void SetVolume(float volume);

signals:
    void decoded();
    // Once a load: the file cannot be decoded (text says why).
    void failed(const QString& text);
    void playingChanged(bool playing);

private:
    void Decoded();
    void Fail(const QString& text);
    void StartSink();
    void SinkStateChanged();
    void SetPlaying(bool playing);

    // Time for what the sink holds to be heard after the last sample went to it.
    static constexpr int kPlayOutMarginMs = 50;

    QAudioDecoder* decoder_ = nullptr;
    QTimer playedOut_;
    QAudioSink* sink_ = nullptr;
    LoopingPcm pcm_;
    QByteArray decoding_;
    QAudioFormat format_;
    bool decoded_ = false;
    bool failed_ = false;
    bool playWhenDecoded_ = false;
    bool playing_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
};
