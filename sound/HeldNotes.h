// Notes received and not yet released, by source, channel and note, in the order received: what
// decides whether a release ends a note. A note stays down while any source or channel holds it;
// a source that could not be told apart (0) never keeps a note on. The keyboard view's keys and
// the echo follow the same rules, each with its own; fixed room, so that the echo keeps it on a
// real-time thread, where nothing is allocated.
#pragma once

#include "sound/MidiNote.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace hv {

class HeldNotes {
public:
    using Source = quintptr;
    // Room for every key of eight channels; a press beyond it is still started, and ended by its
    // own release alone.
    static constexpr int kCapacity = 1024;

    // Takes a press or release; true when it starts or ends the note: every press, a release only
    // when no other source or channel still holds the note.
    bool Take(Source source, const MidiNote& note)
    {
        const Held key{source, note.channel, note.note};
        // A source that could not be told (0): its note-off lets the note go whoever holds it, and
        // its notes go with anyone's note-off.
        Keep([&](const Held& h) {
            return !(h == key
                     || (!note.on && h.note == note.note && h.channel == note.channel
                         && (source == 0 || h.source == 0)));
        });
        const bool heldElsewhere = Holds(note.note);
        if (note.on && count_ < kCapacity)
            held_[size_t(count_++)] = key;
        return note.on || !heldElsewhere;
    }

    // Lets go of the notes for which release(source, channel) says so, oldest first; ended(note,
    // channel) for each that no other source or channel still holds.
    template <class Releases, class Ended>
    void Release(Releases release, Ended ended)
    {
        std::array<Held, kCapacity> released;
        int count = 0;
        Keep([&](const Held& h) {
            if (!release(h.source, h.channel))
                return true;
            released[size_t(count++)] = h;
            return false;
        });
        for (int i = 0; i < count; ++i) {
            if (!Holds(released[size_t(i)].note))
                ended(released[size_t(i)].note, released[size_t(i)].channel);
        }
    }

private:
    struct Held {
        Source source;
        int channel;
        int note;
        bool operator==(const Held&) const = default;
    };
    template <class Keeps>
    void Keep(Keeps keeps)
    {
        // In order and in place: remove_if, unlike a stable partition, asks for no buffer.
        const auto end
            = std::remove_if(held_.begin(), held_.begin() + count_, [&](const Held& h) { return !keeps(h); });
        count_ = int(end - held_.begin());
    }
    bool Holds(int note) const
    {
        return std::any_of(held_.cbegin(), held_.cbegin() + count_,
                           [note](const Held& h) { return h.note == note; });
    }

    std::array<Held, kCapacity> held_{};
    int count_ = 0;
};

} // namespace hv
