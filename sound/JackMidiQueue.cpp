#include "sound/JackMidiQueue.h"

#include "sound/DrainBudget.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <jack/ringbuffer.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Room for many periods of dense MIDI; an event that does not fit is dropped whole, never cut.
constexpr size_t kMidiRingBytes = 64 * 1024;
// The echo's messages are taken every period, but a source held up with the whole graph (a
// synchronous server without real-time threads on a busy machine) sends what it kept in one
// period: room for as many notes as the queue to the owner's thread has, four thousand.
constexpr size_t kEchoRingBytes = 64 * 1024;

jack_ringbuffer_t* Ring(void* ring)
{
    return static_cast<jack_ringbuffer_t*>(ring);
}

void* TouchedRing(size_t bytes)
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(bytes);
    // Every page touched now: the real-time thread's first write to a page is not a page fault.
    if (ring)
        std::memset(ring->buf, 0, ring->size);
    return ring;
}

} // namespace

JackMidiQueue::JackMidiQueue()
{
    midiRing_ = TouchedRing(kMidiRingBytes);
    echoRing_ = TouchedRing(kEchoRingBytes);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

JackMidiQueue::~JackMidiQueue()
{
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    if (midiRing_)
        jack_ringbuffer_free(Ring(midiRing_));
    if (echoRing_)
        jack_ringbuffer_free(Ring(echoRing_));
}

bool JackMidiQueue::Push(MidiSource from, const unsigned char* bytes, uint32_t size)
{
    // Every event whole and on its own: what one event holds never changes how the
    // next is read.
    if (jack_ringbuffer_write_space(Ring(midiRing_)) < sizeof(size) + sizeof(from) + size)
        return false;
    jack_ringbuffer_write(Ring(midiRing_), reinterpret_cast<const char*>(&size), sizeof(size));
    jack_ringbuffer_write(Ring(midiRing_), reinterpret_cast<const char*>(&from), sizeof(from));
    jack_ringbuffer_write(Ring(midiRing_), reinterpret_cast<const char*>(bytes), size);
    return true;
}

bool JackMidiQueue::PushEcho(const EchoEvent& event)
{
    // Written in one piece: the reader never sees part of a message.
    if (!echoRing_ || jack_ringbuffer_write_space(Ring(echoRing_)) < sizeof(event))
        return false;
    jack_ringbuffer_write(Ring(echoRing_), reinterpret_cast<const char*>(&event), sizeof(event));
    return true;
}

bool JackMidiQueue::DrainEcho(EchoFunction echo, void* user, bool wait, bool bounded)
{
    if (!echoRing_)
        return false;
    std::array<EchoEvent, 64> batch;
    DrainBudget budget;
    while (const size_t count
           = std::min(jack_ringbuffer_read_space(Ring(echoRing_)) / sizeof(EchoEvent), batch.size())) {
        const size_t bytes = count * sizeof(EchoEvent);
        jack_ringbuffer_peek(Ring(echoRing_), reinterpret_cast<char*>(batch.data()), bytes);
        if (echo && !echo(user, batch.data(), count, wait))
            return true;
        jack_ringbuffer_read_advance(Ring(echoRing_), bytes);
        bool spent = false;
        for (size_t i = 0; i < count; ++i)
            spent = budget.Spend() || spent;
        if (bounded && spent)
            return jack_ringbuffer_read_space(Ring(echoRing_)) >= sizeof(EchoEvent);
    }
    return false;
}

void JackMidiQueue::Wake()
{
    // An eventfd write neither blocks nor allocates: safe from the real-time thread.
    const uint64_t one = 1;
    if (wakeFd_ >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
}

void JackMidiQueue::TakeWake()
{
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof(count));
}

bool JackMidiQueue::Drain(const MidiHandler& handler)
{
    std::vector<unsigned char> bytes;
    uint32_t size = 0;
    MidiSource from = 0;
    DrainBudget budget;
    // An event is taken only once the real-time thread has written all of it: its length
    // may be readable before the rest is.
    while (jack_ringbuffer_read_space(Ring(midiRing_)) >= sizeof(size)) {
        jack_ringbuffer_peek(Ring(midiRing_), reinterpret_cast<char*>(&size), sizeof(size));
        if (jack_ringbuffer_read_space(Ring(midiRing_)) < sizeof(size) + sizeof(from) + size)
            break; // the writer wakes us again when it is done
        jack_ringbuffer_read_advance(Ring(midiRing_), sizeof(size));
        jack_ringbuffer_read(Ring(midiRing_), reinterpret_cast<char*>(&from), sizeof(from));
        bytes.resize(size);
        jack_ringbuffer_read(Ring(midiRing_), reinterpret_cast<char*>(bytes.data()), size);
        if (handler)
            handler(from, bytes);
        if (budget.Spend())
            return jack_ringbuffer_read_space(Ring(midiRing_)) > 0;
    }
    return false;
}
