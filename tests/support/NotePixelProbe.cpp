// Note-on to pixels: the time from the JACK cycle that carries a MIDI note-on into a program
// to the key's pixels changed on the X server, for the real executable on its real window.
// The probe launches the program, waits for its window of the title, connects a MIDI output of
// its own to the program's input port, finds the key the note lights (one calibration note),
// then plays notes one at a time: the process callback that writes the note-on stamps the
// moment, and the key's pixels are read back (XGetImage) until they differ.
// Usage: note_pixel_probe [--notes N] [--title T] [--port CLIENT:PORT] [--note K] PROGRAM [ARGS...]
// Prints one line: median_ms=... p99_ms=... period_ms=... notes=...
#include "ProbeWindow.h"

#include <X11/Xutil.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct MidiOut {
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    // The message the next cycle sends (0: none), and the moment that cycle began sending it.
    std::atomic<unsigned> pending{0};
    std::atomic<Clock::rep> sentAt{0};
};

int Process(jack_nframes_t frames, void* arg)
{
    auto* out = static_cast<MidiOut*>(arg);
    void* buffer = jack_port_get_buffer(out->port, frames);
    jack_midi_clear_buffer(buffer);
    if (const unsigned message = out->pending.exchange(0)) {
        const jack_midi_data_t bytes[3]
            = {jack_midi_data_t(message >> 16), jack_midi_data_t(message >> 8), jack_midi_data_t(message)};
        out->sentAt.store(Clock::now().time_since_epoch().count());
        jack_midi_event_write(buffer, 0, bytes, 3);
    }
    return 0;
}

// The pixels of an area of the window, as bytes.
std::vector<unsigned long> Pixels(Display* display, Window window, int x, int y, int width, int height)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            pixels.push_back(XGetPixel(image, i, j));
    XDestroyImage(image);
    return pixels;
}

// Sends one message and returns the moment its cycle sent it.
Clock::time_point Send(MidiOut& out, unsigned message)
{
    out.sentAt.store(0);
    out.pending.store(message);
    while (out.sentAt.load() == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    return Clock::time_point(Clock::duration(out.sentAt.load()));
}

bool WaitForPixels(Display* display, Window window, int x, int y, int w, int h,
                   const std::vector<unsigned long>& than, bool differ, Clock::time_point& at)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline) {
        const bool differs = Pixels(display, window, x, y, w, h) != than;
        if (differs == differ) {
            at = Clock::now();
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int notes = 50, key = 60;
    std::string title, port = "Harmovia:HV In";
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--notes") == 0)
            notes = std::max(1, std::atoi(argv[first + 1]));
        else if (std::strcmp(argv[first], "--title") == 0)
            title = argv[first + 1];
        else if (std::strcmp(argv[first], "--port") == 0)
            port = argv[first + 1];
        else if (std::strcmp(argv[first], "--note") == 0)
            key = std::clamp(std::atoi(argv[first + 1]), 0, 127);
    }
    if (first >= argc) {
        std::fprintf(
            stderr,
            "usage: note_pixel_probe [--notes N] [--title T] [--port CLIENT:PORT] [--note K] PROGRAM\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "note_pixel_probe: no X display\n");
        return 2;
    }
    MidiOut out;
    out.client = jack_client_open("hv_pixel_probe", JackNoStartServer, nullptr);
    if (!out.client) {
        std::fprintf(stderr, "note_pixel_probe: no JACK server\n");
        return 2;
    }
    out.port = jack_port_register(out.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(out.client, &Process, &out);
    if (!out.port || jack_activate(out.client) != 0)
        return 2;
    const double periodMs = 1000.0 * jack_get_buffer_size(out.client) / jack_get_sample_rate(out.client);

    const LaunchedWindow launch = LaunchAndWaitForWindow(display, argv + first, title);
    int status = 1;
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "note_pixel_probe: %s\n", why);
        std::printf("median_ms=-1 p99_ms=-1 period_ms=%.2f notes=0\n", periodMs);
    };
    bool connected = false;
    for (int i = 0; launch.window != None && i < 300 && !connected; ++i) {
        const int result = jack_connect(out.client, jack_port_name(out.port), port.c_str());
        connected = result == 0 || result == EEXIST;
        if (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XWindowAttributes attributes{};
    if (launch.window == None || !connected || !XGetWindowAttributes(display, launch.window, &attributes)) {
        fail("no window, or no input port to connect to");
    } else {
        // Settled, then one note shows which pixels it changes: the key's box.
        const unsigned on = 0x900000u | unsigned(key) << 8 | 100u, off = 0x800000u | unsigned(key) << 8;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int w = attributes.width, h = attributes.height;
        const std::vector<unsigned long> before = Pixels(display, launch.window, 0, 0, w, h);
        Send(out, on);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::vector<unsigned long> lit = Pixels(display, launch.window, 0, 0, w, h);
        Send(out, off);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (size_t i = 0; i < lit.size() && i < before.size(); ++i) {
            if (lit[i] != before[i]) {
                const int x = int(i % size_t(w)), y = int(i / size_t(w));
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) {
            fail("the note changed no pixel of the window");
        } else {
            const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
            std::vector<double> ms;
            std::mt19937 random(7);
            for (int n = 0; n < notes; ++n) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150 + int(random() % 100)));
                const std::vector<unsigned long> dark = Pixels(display, launch.window, x0, y0, bw, bh);
                const Clock::time_point sent = Send(out, on);
                Clock::time_point shown;
                if (!WaitForPixels(display, launch.window, x0, y0, bw, bh, dark, true, shown))
                    break;
                ms.push_back(std::chrono::duration<double, std::milli>(shown - sent).count());
                Send(out, off);
                if (!WaitForPixels(display, launch.window, x0, y0, bw, bh, dark, false, shown))
                    break;
            }
            if (ms.empty()) {
                fail("the key did not light");
            } else {
                std::sort(ms.begin(), ms.end());
                const auto at
                    = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
                std::printf("median_ms=%.2f p99_ms=%.2f period_ms=%.2f notes=%zu\n", at(0.5), at(0.99),
                            periodMs, ms.size());
                status = ms.size() == size_t(notes) ? 0 : 1;
            }
        }
    }
    std::fflush(stdout);
    if (launch.window != None)
        RequestClose(display, launch.window);
    if (launch.child > 0)
        EndProcess(launch.child);
    jack_client_close(out.client);
    XCloseDisplay(display);
    return status;
}
