// Counts exactly what a MIDI receiver lost and what it took twice. The events of one key are sent
// in turn (on, off, on, off...), each told apart from its neighbours by its velocity, so a
// received event is matched to the first event still ahead of it that it equals: the events
// passed over on the way were lost; one that equals an event matched already was taken twice.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

struct EventTally {
    using Event = std::array<unsigned char, 3>; // status (channel 0), note, velocity

    int lost = 0;
    int doubled = 0;
    int stray = 0; // matches nothing sent near it: misread
    std::vector<bool> received; // by sent index
    std::vector<size_t> strayAt; // for each misread, the sent index the receiver had reached

    // Velocities repeat after 127 events of a key: a receiver that lost more than that many of
    // one key in a row is counted as having got strays.
    static constexpr size_t kWindow = 120;

    static EventTally OfKey(const std::vector<Event>& sent, const std::vector<Event>& got)
    {
        EventTally tally;
        tally.received.assign(sent.size(), false);
        size_t next = 0;
        for (const Event& event : got) {
            bool matched = false;
            for (size_t i = next; i < sent.size() && i < next + kWindow; ++i) {
                if (sent[i] == event) {
                    tally.lost += int(i - next);
                    tally.received[i] = true;
                    next = i + 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            bool earlier = false;
            for (size_t i = next; i > 0 && next - i < kWindow; --i)
                earlier = earlier || (tally.received[i - 1] && sent[i - 1] == event);
            if (earlier) {
                ++tally.doubled;
            } else {
                ++tally.stray;
                tally.strayAt.push_back(next);
            }
        }
        tally.lost += int(sent.size() - next);
        return tally;
    }
};
