// The MIDI file reader: what it makes of well-formed files (tempo, running status, tracks
// merged in time, SMPTE time) and a table of damaged files it must refuse.
#include "sound/MidiFileReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

QByteArray Chunk(const char* id, const QByteArray& body)
{
    QByteArray out(id);
    const auto n = uint32_t(body.size());
    out.append(Bytes({int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF)}));
    return out + body;
}

QByteArray File(int format, int tracks, int division, const std::vector<QByteArray>& bodies)
{
    QByteArray out = Chunk("MThd", Bytes({0, format, 0, tracks, (division >> 8) & 0xFF, division & 0xFF}));
    for (const QByteArray& body : bodies)
        out += Chunk("MTrk", body);
    return out;
}

const QByteArray kEnd = Bytes({0x00, 0xFF, 0x2F, 0x00});

TEST(MidiFileReader, TimesFollowTheTempoAndRunningStatus)
{
    // 96 ticks a quarter; 120 bpm, then 60 bpm from tick 96. Running status for the second note.
    const QByteArray track = Bytes({0x00, 0xC0, 0x05, // program 6
                                    0x00, 0x90, 60,   100, // note on at 0
                                    0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // tempo 1 s a quarter at 96
                                    0x00, 62,   100, // running status: note on at 96
                                    0x60, 0x80, 60,   0}) // note off at 192
        + kEnd;
    const auto song = ReadMidiSong(File(0, 1, 96, {track}));
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 4u);
    EXPECT_EQ(song->events[0].status, 0xC0);
    EXPECT_EQ(song->events[0].data1, 5);
    EXPECT_DOUBLE_EQ(song->events[1].ms, 0.0);
    EXPECT_EQ(song->events[2].data1, 62);
    EXPECT_DOUBLE_EQ(song->events[2].ms, 500.0);
    EXPECT_DOUBLE_EQ(song->events[3].ms, 1500.0);
    EXPECT_DOUBLE_EQ(song->lengthMs, 1500.0);
}

TEST(MidiFileReader, TracksMergeInTimeAndSmpteCountsFrames)
{
    const QByteArray first = Bytes({0x60, 0x90, 60, 100}) + kEnd; // tick 96
    const QByteArray second = Bytes({0x30, 0x99, 36, 100, 0x7F, 0x89, 36, 0}) + kEnd; // ticks 48, 175
    const auto song = ReadMidiSong(File(1, 2, 96, {first, second}));
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 3u);
    EXPECT_EQ(song->events[0].Channel(), 9);
    EXPECT_DOUBLE_EQ(song->events[0].ms, 250.0);
    EXPECT_EQ(song->events[1].Channel(), 0);
    EXPECT_DOUBLE_EQ(song->events[1].ms, 500.0);

    // 25 frames a second, 40 ticks a frame: a tick is a millisecond.
    const auto smpte = ReadMidiSong(File(0, 1, (256 - 25) << 8 | 40, {Bytes({0x64, 0x90, 60, 100}) + kEnd}));
    ASSERT_TRUE(smpte);
    EXPECT_DOUBLE_EQ(smpte->events[0].ms, 100.0);
}

TEST(MidiFileReader, RefusesDamagedFiles)
{
    const QByteArray note = Bytes({0x00, 0x90, 60, 100});
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", {}},
        {"not a MIDI file", QByteArray("RIFF....WAVEfmt ")},
        {"header only", Chunk("MThd", Bytes({0, 0, 0, 1, 0, 96}))},
        {"header cut short", QByteArray("MThd") + Bytes({0, 0, 0, 6, 0, 0})},
        {"no division", File(0, 1, 0, {note + kEnd})},
        {"unknown format", File(3, 1, 96, {note + kEnd})},
        {"fewer tracks than announced", File(1, 2, 96, {note + kEnd})},
        {"track longer than the file", File(0, 1, 96, {note + kEnd}).chopped(3)},
        {"note cut short", File(0, 1, 96, {Bytes({0x00, 0x90, 60})})},
        {"status byte where data belongs",
         File(0, 1, 96, {Bytes({0x00, 0x90, 60, 0x90, 0x00, 0x80, 60, 0})})},
        {"data with no status before it", File(0, 1, 96, {Bytes({0x00, 60, 100}) + kEnd})},
        {"meta event longer than its track", File(0, 1, 96, {Bytes({0x00, 0xFF, 0x01, 0x7F, 'a'})})},
        {"sysex longer than its track", File(0, 1, 96, {Bytes({0x00, 0xF0, 0x40, 0x7E})})},
        {"delta time of five bytes", File(0, 1, 96, {Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})})},
        {"system message in a track", File(0, 1, 96, {Bytes({0x00, 0xF8}) + kEnd})},
        {"random bytes after a valid header",
         Chunk("MThd", Bytes({0, 0, 0, 1, 0, 96}))
             + Chunk("MTrk", Bytes({0x13, 0xA7, 0xFE, 0x22, 0x91, 0xC4}))},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadMidiSong(c.data)) << c.what;
    // What the table's broken files are made from reads well.
    EXPECT_TRUE(ReadMidiSong(File(0, 1, 96, {note + kEnd})));
}

} // namespace
