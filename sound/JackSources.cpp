/*
 * Holds connected ports in a fixed array of atomic slots, and removed connections in a list whose
 * atomic flag tells a reader, without locking, whether it holds anything. NoteGone appends to the
 * list and TakeGone hands out what is due; UntagAll empties both stores.
 */
#include "sound/JackSources.h"

void JackSources::Tag(_jack_port* port)
{
    const std::lock_guard lock(taggedMutex_);
    std::atomic<_jack_port*>* free = nullptr;
    for (std::atomic<_jack_port*>& slot : tagged_) {
        // The scan passes over empty slots to the end, since the port may already sit behind a
        // slot that was freed. When all slots are taken the port stays untagged.
        if (slot.load() == port)
            return;
        if (!free && !slot.load())
            free = &slot;
    }
    if (free)
        free->store(port, std::memory_order_release);
}

void JackSources::Untag(_jack_port* port)
{
    const std::lock_guard lock(taggedMutex_);
    for (std::atomic<_jack_port*>& slot : tagged_) {
        // A failed exchange overwrites tagged with the slot's content, so it starts as port again
        // for each slot.
        _jack_port* tagged = port;
        slot.compare_exchange_strong(tagged, nullptr);
    }
}

void JackSources::UntagAll()
{
    const std::lock_guard lock(taggedMutex_);
    for (std::atomic<_jack_port*>& slot : tagged_)
        slot.store(nullptr);
    const std::lock_guard goneLock(goneMutex_);
    gone_.clear();
    goneWaiting_.store(false);
}

void JackSources::NoteGone(_jack_port* port, uint64_t cycle, bool chosen)
{
    const std::lock_guard lock(goneMutex_);
    gone_.push_back({reinterpret_cast<MidiSource>(port), cycle, std::chrono::steady_clock::now(), chosen});
    goneWaiting_.store(true);
}

std::vector<JackSources::Gone> JackSources::TakeGone(uint64_t cycles, bool& stillWaiting)
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<Gone> due;
    const std::lock_guard lock(goneMutex_);
    std::erase_if(gone_, [&](const Gone& gone) {
        // The cycle under way at the notice has ended, and one begun after it.
        if (cycles < gone.noticedAtCycle + 2 && now - gone.noticedAt < std::chrono::milliseconds(kGoneWaitMs))
            return false;
        due.push_back(gone);
        return true;
    });
    stillWaiting = !gone_.empty();
    goneWaiting_.store(stillWaiting);
    return due;
}
