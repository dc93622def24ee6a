#include "sound/JackCycle.h"

#include "sound/JackSources.h"
#include "sound/MidiMessages.h"

#include <array>
#include <cstring>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <thread>

JackCycle::JackCycle(const std::atomic<jack_client_t*>& client, const JackSources& sources,
                     JackMidiQueue& queue)
    : client_(client), sources_(sources), queue_(queue)
{
}

void JackCycle::SetOutputs(jack_port_t* left, jack_port_t* right)
{
    right_.store(right);
    left_.store(left); // last: the callback renders once both are there
}

void JackCycle::ClearPorts()
{
    // The process callback stops reading the ports before they go.
    left_.store(nullptr);
    right_.store(nullptr);
    midiIn_.store(nullptr);
}

RenderAhead& JackCycle::MakeRenderAhead(RenderAhead::RenderFunction render, void* user)
{
    render_ = render;
    renderUser_ = user;
    renderAhead_ = std::make_unique<RenderAhead>(
        &JackCycle::RenderWithEcho, this, [](void* queue) { static_cast<JackMidiQueue*>(queue)->Wake(); },
        &queue_);
    ahead_.store(renderAhead_.get());
    return *renderAhead_;
}

void JackCycle::RenderWithEcho(void* cycle, float* left, float* right, int frames)
{
    auto* self = static_cast<JackCycle*>(cycle);
    // The render thread alone: in JACK's own cycle (no render thread kept) the echo's notes would
    // wait on the synthesiser's lock.
    if (self->renderAhead_->IsRendering())
        self->ApplyEcho(false);
    self->render_(self->renderUser_, left, right, frames);
}

void JackCycle::SetEcho(JackMidiQueue::EchoFunction echo, void* user)
{
    echoWanted_.store(false);
    while (echoBusy_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    queue_.DrainEcho(nullptr, nullptr, true);
    echo_ = echo;
    echoUser_ = user;
    echoBusy_.clear(std::memory_order_release);
    echoWanted_.store(echo != nullptr);
}

void JackCycle::ApplyEcho(bool wait)
{
    // The render thread never waits: a period that finds the owner's thread at it leaves the
    // messages for the next.
    while (echoBusy_.test_and_set(std::memory_order_acquire)) {
        if (!wait)
            return;
        std::this_thread::yield();
    }
    queue_.DrainEcho(echo_, echoUser_, wait);
    echoBusy_.clear(std::memory_order_release);
}

bool JackCycle::EchoesAhead() const
{
    // A render thread with no output to render for is never asked for a period.
    const RenderAhead* ahead = ahead_.load();
    return ahead && ahead->IsRendering() && left_.load();
}

int JackCycle::Process(unsigned frames, void* arg)
{
    auto* self = static_cast<JackCycle*>(arg);
    // MIDI first: on an asynchronous server the next cycle begins on time even when this one is
    // late, and a source then writes that cycle's events over the ones this cycle has not read.
    // The synthesiser renders on a thread of its own: the cycle only copies its last period.
    bool wake = false;
    if (jack_port_t* in = self->midiIn_.load(std::memory_order_acquire))
        wake = self->ReadMidi(in, frames);
    self->cycles_.fetch_add(1, std::memory_order_release);
    wake = wake || self->sources_.GoneWaiting();
    if (jack_port_t* left = self->left_.load(std::memory_order_acquire)) {
        jack_port_t* right = self->right_.load(std::memory_order_acquire);
        auto* l = static_cast<float*>(jack_port_get_buffer(left, frames));
        auto* r = static_cast<float*>(jack_port_get_buffer(right, frames));
        // The render thread passes the wake on: one wake a cycle, not two.
        if (self->renderAhead_->Cycle(l, r, int(frames), wake))
            wake = false;
    }
    if (wake)
        self->queue_.Wake();
    return 0;
}

// Every event of our input, in the server's order, whole, tagged with the source port it came
// from. With one connection the server hands us the source's own buffer: every event is that
// source's. With more the input's buffer is what the server mixed of them, and each event is
// matched against the sources' own buffers. The tag never decides whether an event is taken: one
// that matches none (a source whose buffer already holds another cycle on a late cycle of an
// asynchronous server) is received from an unknown source, whose notes are let go by note number.
bool JackCycle::ReadMidi(jack_port_t* in, unsigned frames)
{
    void* buffer = jack_port_get_buffer(in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    if (count == 0)
        return false;
    if (ReadAlready(buffer, count, frames)) {
        skippedRepeats_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    using MidiSource = JackMidiQueue::MidiSource;
    struct SourceBuffer {
        jack_port_t* port;
        void* buffer;
        uint32_t count;
        uint32_t next;
    };
    std::array<SourceBuffer, JackSources::kMaxTagged> sources;
    size_t sourceCount = 0;
    MidiSource whole = 0;
    for (const std::atomic<jack_port_t*>& slot : sources_.TaggedPorts()) {
        jack_port_t* port = slot.load(std::memory_order_acquire);
        void* own = port ? jack_port_get_buffer(port, frames) : nullptr;
        if (own && own == buffer) {
            whole = reinterpret_cast<MidiSource>(port);
            break;
        }
        const uint32_t events = own ? jack_midi_get_event_count(own) : 0;
        if (events > 0)
            sources[sourceCount++] = {port, own, events, 0};
    }
    bool queued = false;
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        MidiSource from = whole;
        for (size_t s = 0; s < sourceCount && from == 0; ++s) {
            SourceBuffer& source = sources[s];
            while (source.next < source.count) {
                jack_midi_event_t own;
                if (jack_midi_event_get(&own, source.buffer, source.next) != 0 || own.time < event.time) {
                    ++source.next; // not mixed in: the source is not connected in this cycle
                    continue;
                }
                if (own.time == event.time && own.size == event.size
                    && std::memcmp(own.buffer, event.buffer, event.size) == 0) {
                    from = reinterpret_cast<MidiSource>(source.port);
                    ++source.next;
                }
                break;
            }
        }
        if (echoWanted_.load(std::memory_order_acquire)) {
            hv::ForEachMidiMessage(event.buffer, event.size, [&](const hv::MidiMessage& m) {
                if ((m.note || hv::IsAllNotesOff(m))
                    && !queue_.PushEcho({from, uint8_t(m.status), uint8_t(m.data1), uint8_t(m.data2)}))
                    droppedMidi_.fetch_add(1, std::memory_order_relaxed);
            });
        }
        if (!queue_.Push(from, event.buffer, uint32_t(event.size))) {
            droppedMidi_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        queued = true;
    }
    return queued;
}

bool JackCycle::ReadAlready(void* buffer, uint32_t count, unsigned frames)
{
    jack_client_t* client = client_.load(std::memory_order_acquire);
    if (!client)
        return false;
    // FNV-1a over every event's time, size and bytes.
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 0x100000001b3ull; };
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0)
            continue;
        mix(event.time);
        mix(event.size);
        for (size_t b = 0; b < event.size; ++b)
            mix(event.buffer[b]);
    }
    const ReadCycle now{jack_last_frame_time(client), count, hash, true};
    // A player cannot strike the same notes at the same offsets in two cycles running without
    // releasing them in between.
    const bool again = lastRead_.valid && now.frameTime - lastRead_.frameTime <= frames
        && lastRead_.count == now.count && lastRead_.hash == now.hash;
    lastRead_ = now;
    return again;
}
