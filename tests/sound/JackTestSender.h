// A MIDI keyboard stand-in on JACK: one client with one output port that sends each message
// as one JACK event in the next period. It takes a message from its queue only once all of it
// is there, so that no message is lost or cut between the sending thread and JACK's.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <string>
#include <vector>

class JackTestSender {
public:
    JackTestSender(const std::string& client, const std::string& port)
    {
        ring_ = jack_ringbuffer_create(64 * 1024);
        client_ = jack_client_open(client.c_str(), JackNoStartServer, nullptr);
        if (!client_)
            return;
        port_ = jack_port_register(client_, port.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, &JackTestSender::Process, this);
        jack_activate(client_);
    }
    ~JackTestSender()
    {
        if (client_)
            jack_client_close(client_);
        jack_ringbuffer_free(ring_);
    }
    JackTestSender(const JackTestSender&) = delete;
    JackTestSender& operator=(const JackTestSender&) = delete;

    bool IsOpen() const { return client_ && port_; }
    jack_client_t* Client() const { return client_; }

    // From now on the server's frame time of the cycle each message went out in is kept, in the
    // order they were sent, for as many as capacity.
    void KeepCycles(size_t capacity)
    {
        cycles_.assign(capacity, 0);
        kept_.store(0);
    }
    uint32_t CycleOf(size_t message) const { return message < kept_.load() ? cycles_[message] : 0; }
    size_t CyclesKept() const { return kept_.load(); }
    // The output port is connected in the graph that this client's cycles run with.
    bool IsConnected() const { return port_ && jack_port_connected(port_) > 0; }

    // False when the queue is full and the message was not taken.
    bool Send(const std::vector<unsigned char>& bytes)
    {
        std::vector<char> record(sizeof(uint32_t) + bytes.size());
        const uint32_t size = uint32_t(bytes.size());
        std::copy_n(reinterpret_cast<const char*>(&size), sizeof(size), record.begin());
        std::copy(bytes.begin(), bytes.end(), record.begin() + sizeof(size));
        if (jack_ringbuffer_write_space(ring_) < record.size())
            return false;
        jack_ringbuffer_write(ring_, record.data(), record.size());
        return true;
    }

private:
    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<JackTestSender*>(arg);
        void* buffer = jack_port_get_buffer(self->port_, frames);
        jack_midi_clear_buffer(buffer);
        uint32_t size = 0;
        unsigned char bytes[1024];
        while (jack_ringbuffer_read_space(self->ring_) >= sizeof(size)) {
            jack_ringbuffer_peek(self->ring_, reinterpret_cast<char*>(&size), sizeof(size));
            if (size > sizeof(bytes) || jack_ringbuffer_read_space(self->ring_) < sizeof(size) + size)
                break;
            jack_ringbuffer_read_advance(self->ring_, sizeof(size));
            jack_ringbuffer_read(self->ring_, reinterpret_cast<char*>(bytes), size);
            jack_midi_event_write(buffer, 0, bytes, size);
            if (const size_t kept = self->kept_.load(std::memory_order_relaxed);
                kept < self->cycles_.size()) {
                self->cycles_[kept] = jack_last_frame_time(self->client_);
                self->kept_.store(kept + 1, std::memory_order_release);
            }
        }
        return 0;
    }

    std::vector<uint32_t> cycles_;
    std::atomic<size_t> kept_{0};
    jack_ringbuffer_t* ring_ = nullptr;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
};
