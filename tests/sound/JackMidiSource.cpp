// A MIDI source of its own process on JACK, as a keyboard bridge or sequencer is: it opens its
// client and registers its output port, activates the client only after a delay (slow clients
// and bridges do), and then sends what it is told. Usage:
//   hv_jack_midi_source CLIENT PORT ACTIVATE_AFTER_MS [NOTE...]
// The notes given are pressed together (channel 1, velocity 100) in the first cycle in which
// the port is connected. Each line on standard input is one event in hexadecimal bytes
// ("90 3c 64"). It prints "active" once active and "connected" once it has seen a connection.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

jack_port_t* g_port = nullptr;
jack_ringbuffer_t* g_ring = nullptr;
std::vector<unsigned char> g_chord;
std::atomic<bool> g_connected{false};

int Process(jack_nframes_t frames, void*)
{
    void* buffer = jack_port_get_buffer(g_port, frames);
    jack_midi_clear_buffer(buffer);
    if (jack_port_connected(g_port) > 0 && !g_connected.exchange(true)) {
        for (unsigned char note : g_chord) {
            const unsigned char on[] = {0x90, note, 100};
            jack_midi_event_write(buffer, 0, on, sizeof(on));
        }
    }
    uint32_t size = 0;
    unsigned char bytes[256];
    while (jack_ringbuffer_read_space(g_ring) >= sizeof(size)) {
        jack_ringbuffer_peek(g_ring, reinterpret_cast<char*>(&size), sizeof(size));
        if (size > sizeof(bytes) || jack_ringbuffer_read_space(g_ring) < sizeof(size) + size)
            break;
        jack_ringbuffer_read_advance(g_ring, sizeof(size));
        jack_ringbuffer_read(g_ring, reinterpret_cast<char*>(bytes), size);
        jack_midi_event_write(buffer, 0, bytes, size);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " CLIENT PORT ACTIVATE_AFTER_MS [NOTE...]\n";
        return 2;
    }
    for (int i = 4; i < argc; ++i)
        g_chord.push_back(static_cast<unsigned char>(std::atoi(argv[i])));
    g_ring = jack_ringbuffer_create(16 * 1024);
    jack_status_t status{};
    jack_client_t* client = jack_client_open(argv[1], JackNoStartServer, &status);
    if (!client) {
        std::cerr << "its JACK client could not open (status 0x" << std::hex << unsigned(status) << ")\n";
        return 1;
    }
    g_port = jack_port_register(client, argv[2], JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, Process, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    if (jack_activate(client) != 0)
        return 1;
    std::cout << "active" << std::endl;
    std::thread reporter([] {
        while (!g_connected.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::cout << "connected" << std::endl;
    });
    reporter.detach();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream hex(line);
        std::vector<unsigned char> bytes;
        unsigned value = 0;
        while (hex >> std::hex >> value)
            bytes.push_back(static_cast<unsigned char>(value));
        const uint32_t size = uint32_t(bytes.size());
        if (size == 0 || jack_ringbuffer_write_space(g_ring) < sizeof(size) + size)
            continue;
        jack_ringbuffer_write(g_ring, reinterpret_cast<const char*>(&size), sizeof(size));
        jack_ringbuffer_write(g_ring, reinterpret_cast<const char*>(bytes.data()), size);
    }
    // Standard input closed: the source quits as a program does, closing its client.
    jack_client_close(client);
    return 0;
}
