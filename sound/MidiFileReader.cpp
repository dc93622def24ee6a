/*
 * Parses a standard MIDI file into one list of channel messages timed in milliseconds.
 * ReadMidiSong checks the header and passes each track chunk to ReadTrack, which collects events
 * by tick and tempo changes in a map shared by all tracks. Only when every track is read are the
 * events sorted and their ticks converted, since a tempo found in one track applies to the others
 * too. Malformed data makes the whole read fail, with no partial song returned.
 */
#include "sound/MidiFileReader.h"

#include <algorithm>
#include <map>

namespace {

// More than any real file holds: a bound on the memory a crafted file can ask for.
constexpr size_t kMaxEvents = 4'000'000;
constexpr uint32_t kDefaultTempo = 500'000; // microseconds a quarter note (120 bpm)

// A cursor over bytes it does not own; pos_ never passes size_, so Left cannot wrap around. A copy
// moves on its own over the same data. Reads of several bytes that fail may have consumed some of
// them.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) { }
    bool AtEnd() const { return pos_ >= size_; }
    size_t Left() const { return size_ - pos_; }
    bool Read(uint8_t& out)
    {
        if (AtEnd())
            return false;
        out = data_[pos_++];
        return true;
    }
    bool Peek(uint8_t& out) const
    {
        if (AtEnd())
            return false;
        out = data_[pos_];
        return true;
    }
    bool ReadBigEndian(uint32_t& out, int bytes)
    {
        // The most significant byte comes first: 0x01 0xE0 reads as 480.
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b = 0;
            if (!Read(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool ReadVarLen(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = 0;
            if (!Read(b))
                return false;
            // Each byte adds seven bits, and a set top bit says that another follows: 0x81 0x48
            // gives 1 * 128 + 72 = 200. A fourth byte that still announces another makes the read
            // fail.
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Skip(size_t n)
    {
        // Compared with what is left, as pos_ + n could overflow.
        if (n > Left())
            return false;
        pos_ += n;
        return true;
    }
    const uint8_t* Here() const { return data_ + pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// An event whose time is still in ticks; its ms is filled in once all tempo changes are known.
struct TickEvent {
    uint64_t tick;
    MidiFileEvent event;
};

int DataBytes(int type)
{
    // Program change and channel pressure carry one data byte, the other channel messages two.
    return type == 0xC0 || type == 0xD0 ? 1 : 2;
}

// Reads one track; tempo changes go to tempos (tick -> microseconds a quarter note).
bool ReadTrack(Bytes track, std::vector<TickEvent>& out, std::map<uint64_t, uint32_t>& tempos,
               uint64_t& endTick)
{
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!track.AtEnd()) {
        uint32_t delta = 0;
        if (!track.ReadVarLen(delta))
            return false;
        tick += delta;
        uint8_t first = 0;
        // Only looked at, because under running status this byte is already the message's first
        // data byte.
        if (!track.Peek(first))
            return false;
        if (first == 0xFF) {
            track.Skip(1);
            uint8_t type = 0;
            uint32_t length = 0;
            if (!track.Read(type) || !track.ReadVarLen(length) || length > track.Left())
                return false;
            if (type == 0x51 && length == 3) {
                const uint8_t* t = track.Here();
                // The length was checked against the bytes left, so all three can be read: 0x07
                // 0xA1 0x20 is 500000, or 120 bpm. A tempo of 0 is ignored, and of two at one tick
                // the later read wins.
                const uint32_t tempo = (uint32_t(t[0]) << 16) | (uint32_t(t[1]) << 8) | t[2];
                if (tempo > 0)
                    tempos[tick] = tempo;
            }
            track.Skip(length);
            if (type == 0x2F) {
                // The song lasts as long as its longest track; data after this event in the chunk
                // is not read.
                endTick = std::max(endTick, tick);
                return true;
            }
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            track.Skip(1);
            uint32_t length = 0;
            if (!track.ReadVarLen(length) || !track.Skip(length))
                return false;
            // The message after a system exclusive one must bring its own status byte, while a
            // meta event leaves the running status in force.
            running = 0;
            continue;
        }
        // A message without a status byte repeats the last one: after 0x90 60 64, the bytes 60 0
        // following the next delta are another note-on message. With no status to repeat, it stays
        // 0 and the track is refused.
        uint8_t status = running;
        if (first & 0x80) {
            track.Skip(1);
            if (first >= 0xF0) // system messages have no place in a file
                return false;
            status = first;
        }
        if (status == 0)
            return false;
        running = status;
        MidiFileEvent event;
        event.status = status;
        if (!track.Read(event.data1) || event.data1 >= 0x80)
            return false;
        if (DataBytes(status & 0xF0) == 2 && (!track.Read(event.data2) || event.data2 >= 0x80))
            return false;
        // out is shared by the tracks, so the bound holds for the whole file.
        if (out.size() >= kMaxEvents)
            return false;
        out.push_back({tick, event});
    }
    // A track without its end-of-track event ends with its data.
    endTick = std::max(endTick, tick);
    return true;
}

} // namespace

std::optional<MidiSong> ReadMidiSong(const QByteArray& data)
{
    Bytes file(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    uint32_t id = 0, headerLength = 0, format = 0, tracks = 0, division = 0;
    // The header may be longer than the six bytes used here; the rest is skipped.
    if (!file.ReadBigEndian(id, 4) || id != 0x4D546864 /* MThd */ || !file.ReadBigEndian(headerLength, 4)
        || headerLength < 6 || headerLength > file.Left() || !file.ReadBigEndian(format, 2)
        || !file.ReadBigEndian(tracks, 2) || !file.ReadBigEndian(division, 2) || !file.Skip(headerLength - 6))
        return std::nullopt;
    // A division of 0 would be a divisor in the conversion below.
    if (format > 2 || tracks == 0 || division == 0)
        return std::nullopt;

    std::vector<TickEvent> events;
    std::map<uint64_t, uint32_t> tempos;
    uint64_t endTick = 0;
    uint32_t found = 0;
    while (found < tracks && !file.AtEnd()) {
        uint32_t chunk = 0, length = 0;
        if (!file.ReadBigEndian(chunk, 4) || !file.ReadBigEndian(length, 4) || length > file.Left())
            return std::nullopt;
        const Bytes body(file.Here(), length);
        file.Skip(length);
        if (chunk != 0x4D54726B) // not MTrk: a chunk of another kind, skipped
            continue;
        // Chunks of other kinds do not count towards the number of tracks the header promises.
        ++found;
        if (!ReadTrack(body, events, tempos, endTick))
            return std::nullopt;
    }
    if (found < tracks)
        return std::nullopt;

    // Stable, so messages at one tick keep their order within a track, such as a program change
    // before its note, and earlier tracks come first.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

    // Ticks to milliseconds: SMPTE frames a second and ticks a frame, or ticks a quarter note
    // at the tempo in force.
    const bool smpte = (division & 0x8000) != 0;
    // The high byte is the negative frame rate: for 0xE728 it is 231, so 256 - 231 = 25 frames of
    // 40 ticks make a tick 1 ms.
    const double smpteTickMs
        = smpte ? 1000.0 / (double(256 - (division >> 8)) * double(division & 0xFF)) : 0.0;
    // Zero ticks a frame gives an infinite tick length, which is refused here.
    if (smpte && !(smpteTickMs > 0.0 && smpteTickMs < 1e6))
        return std::nullopt;
    // Carries the last tempo change along from call to call, so ticks must not decrease between
    // calls; the sort ensures it. With 480 ticks a quarter at 500000, tick 960 is at 1000 ms; if
    // the tempo becomes 250000 there, tick 1440 is at 1250 ms.
    auto msAt = [&, lastTick = uint64_t(0), lastMs = 0.0, tempo = kDefaultTempo,
                 next = tempos.begin()](uint64_t tick) mutable {
        if (smpte)
            return double(tick) * smpteTickMs;
        while (next != tempos.end() && next->first <= tick) {
            lastMs += double(next->first - lastTick) * tempo / 1000.0 / division;
            lastTick = next->first;
            tempo = next->second;
            ++next;
        }
        return lastMs + double(tick - lastTick) * tempo / 1000.0 / division;
    };
    MidiSong song;
    song.events.reserve(events.size());
    for (const TickEvent& e : events) {
        MidiFileEvent event = e.event;
        event.ms = msAt(e.tick);
        song.events.push_back(event);
    }
    // Silence before the end-of-track event counts towards the length. The largest tick is asked
    // for last, as msAt requires.
    song.lengthMs = msAt(std::max(endTick, events.empty() ? 0 : events.back().tick));
    return song;
}
