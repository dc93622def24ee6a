// Small media files written by the tests themselves: a MIDI file of a few notes, a short WAV
// tone, the same tone in the other formats the player takes (made by ffmpeg where the machine
// has it), and a plain file writer.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hv::test {

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline void AppendBigEndian(QByteArray& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A format-0 MIDI file at 96 ticks a quarter note and 120 bpm (a tick is 1/192 s) of one
// track: its events (delta time, message), the end of track added.
inline QByteArray MidiFileOfTrack(QByteArray track)
{
    track.append("\x00\xFF\x2F\x00", 4);

    QByteArray file("MThd");
    AppendBigEndian(file, 6, 4);
    AppendBigEndian(file, 0, 2);
    AppendBigEndian(file, 1, 2);
    AppendBigEndian(file, 96, 2);
    file.append("MTrk");
    AppendBigEndian(file, uint32_t(track.size()), 4);
    return file + track;
}

// On channel 0, program 1, each note in turn for ticksEach ticks (below 128, so that a delta
// time fits in one byte).
inline QByteArray MidiFile(const std::vector<int>& notes, int ticksEach = 48)
{
    QByteArray track;
    track.append("\x00\xC0\x00", 3);
    for (int note : notes) {
        track.append(char(0x00)).append(char(0x90)).append(char(note)).append(char(100));
        track.append(char(ticksEach)).append(char(0x80)).append(char(note)).append(char(0));
    }
    return MidiFileOfTrack(track);
}

inline void AppendLittleEndian(QByteArray& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV file of samples (full scale 1.0) at rate.
inline QByteArray WavOf(const std::vector<float>& samples, int rate)
{
    QByteArray data;
    for (float sample : samples)
        AppendLittleEndian(
            data, uint32_t(uint16_t(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767)))), 2);
    QByteArray file("RIFF");
    AppendLittleEndian(file, uint32_t(36 + data.size()), 4);
    file.append("WAVEfmt ");
    AppendLittleEndian(file, 16, 4);
    AppendLittleEndian(file, 1, 2); // PCM
    AppendLittleEndian(file, 1, 2); // mono
    AppendLittleEndian(file, uint32_t(rate), 4);
    AppendLittleEndian(file, uint32_t(rate * 2), 4);
    AppendLittleEndian(file, 2, 2);
    AppendLittleEndian(file, 16, 2);
    file.append("data");
    AppendLittleEndian(file, uint32_t(data.size()), 4);
    return file + data;
}

// A mono 16-bit 44.1 kHz WAV file of a tone, by default 440 Hz at 8000 of 32768.
inline QByteArray WavTone(int milliseconds, double hertz = 440.0, double amplitude = 8000)
{
    constexpr int kRate = 44100;
    const int frames = kRate * milliseconds / 1000;
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(float(int16_t(amplitude * std::sin(2 * M_PI * hertz * i / kRate)) / 32767.0));
    return WavOf(samples, kRate);
}

// The encoder the tests make compressed media files with; empty when it is not installed.
inline QString Ffmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Writes path (its format from its extension, or from "-f" among the arguments): a mono tone
// of the given pitch at a quarter of full scale (as WavTone), 44.1 kHz, 0.6 s, in the codec the
// arguments name, beside a small picture track when
// video is set. False when ffmpeg is missing or fails.
inline bool EncodeTone(const QString& path, const QStringList& codecArguments, bool video, double hertz)
{
    if (Ffmpeg().isEmpty())
        return false;
    QStringList arguments{
        QStringLiteral("-nostdin"),  QStringLiteral("-y"),
        QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-f"),        QStringLiteral("lavfi"),
        QStringLiteral("-i"),        QStringLiteral("aevalsrc=0.25*sin(2*PI*%1*t):s=44100:d=0.6").arg(hertz)};
    if (video)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("color=c=navy:size=64x48:rate=25:duration=0.6");
    arguments << codecArguments << path;
    QProcess run;
    run.start(Ffmpeg(), arguments);
    return run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0
        && QFileInfo(path).size() > 0;
}

} // namespace hv::test
