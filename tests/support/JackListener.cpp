/*
 * Runs a JACK client on two threads that share only atomics once it is active: the caller's thread
 * connects ports and asks questions, while JACK's thread runs Process each cycle. A request for a
 * note goes one way through notePending_, and the time of the latest loud cycle comes back through
 * lastSound_. ListenToOutputs connects only ports that exist when it is called, so it has to be
 * called again to reach programs that start later.
 */
#include "JackListener.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <jack/midiport.h>

namespace {
// About -60 dBFS: the quietest note any soundfont plays is far above it, silence far below.
constexpr float kThreshold = 0.001f;
} // namespace

JackListener::JackListener(bool midiOut)
{
    client_ = jack_client_open("hv_probe_listener", JackNoStartServer, nullptr);
    if (!client_)
        return;
    in_[0] = jack_port_register(client_, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in_[1] = jack_port_register(client_, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (midiOut)
        midiOut_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &JackListener::Process, this);
    // Activation comes last, since Process may run at once and reads the ports. On failure the
    // null client_ makes IsOpen false and the other methods do nothing.
    if (!in_[0] || !in_[1] || (midiOut && !midiOut_) || jack_activate(client_) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

JackListener::~JackListener()
{
    if (client_)
        jack_client_close(client_);
}

bool JackListener::ListenToOutputs()
{
    if (!client_)
        return false;
    if (midiOut_) {
        const char** inputs = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
        for (const char** p = inputs; p && *p; ++p) {
            jack_port_t* port = jack_port_by_name(client_, *p);
            if (port && !(jack_port_flags(port) & JackPortIsPhysical) && !jack_port_is_mine(client_, port)
                && std::find(midiConnected_.begin(), midiConnected_.end(), *p) == midiConnected_.end()
                && jack_connect(client_, jack_port_name(midiOut_), *p) == 0)
                midiConnected_.push_back(*p);
        }
        if (inputs)
            jack_free(inputs);
    }
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    const std::string own = std::string(jack_get_client_name(client_)) + ":";
    int index = 0;
    for (const char** p = ports; p && *p; ++p) {
        jack_port_t* port = jack_port_by_name(client_, *p);
        if (!port || (jack_port_flags(port) & JackPortIsPhysical)
            || std::strncmp(*p, own.c_str(), own.size()) == 0)
            continue;
        // Connected ports are skipped but still counted, so with two already connected a third has
        // index 2 and goes to in_[0].
        if (std::find(connected_.begin(), connected_.end(), *p) == connected_.end()
            && jack_connect(client_, *p, jack_port_name(in_[index % 2])) == 0)
            connected_.push_back(*p);
        ++index;
    }
    if (ports)
        jack_free(ports);
    return !connected_.empty();
}

bool JackListener::HeardSince(Clock::time_point since) const
{
    // Strictly later: a cycle begun at or before since does not count, even if it carried sound.
    return lastSound_.load() > since.time_since_epoch().count();
}

int JackListener::Process(jack_nframes_t frames, void* arg)
{
    auto* self = static_cast<JackListener*>(arg);
    const auto cycle = Clock::now();
    if (self->midiOut_) {
        void* midi = jack_port_get_buffer(self->midiOut_, frames);
        jack_midi_clear_buffer(midi);
        // Takes and clears the request in one step; several requests before a cycle give one note.
        if (self->notePending_.exchange(false)) {
            // Both events sit at frame 0, the note-off written first so that it ends the previous
            // request's note 60 and not the new one.
            const jack_midi_data_t off[3] = {0x80, 60, 0}, on[3] = {0x90, 60, 100};
            jack_midi_event_write(midi, 0, off, 3);
            jack_midi_event_write(midi, 0, on, 3);
        }
    }
    float peak = 0.0f;
    for (jack_port_t* port : self->in_) {
        const auto* samples = static_cast<const float*>(jack_port_get_buffer(port, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
    }
    if (peak > kThreshold)
        self->lastSound_.store(cycle.time_since_epoch().count());
    return 0;
}
