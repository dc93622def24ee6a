// Starts a program on the X display and reports what a user feels of its start: the time from
// launch to its first top-level window being mapped (a MapNotify of a window whose
// _NET_WM_PID is the program's; with --title, only one of that exact title, so that a splash
// screen does not count), then with --sound the time until it is able to sound (its JACK audio
// outputs exist and a mouse press at X,Y in that window, negative values counting from its
// right and bottom edges, is heard in them), then, after it has settled, the CPU it takes while
// idle and its own heap, and the time its quit takes (the window's close request to the process
// gone). With --sound midi the program is taken to have no window (a bare synthesiser): once its
// JACK audio outputs and MIDI input exist, a note-on sent to that input from the probe's own JACK
// client stands for the press; it is ended with SIGTERM, and its quit is not timed.
// Usage: startup_probe [--settle S] [--idle S] [--title T] [--sound X,Y|midi] PROGRAM [ARGS...]
// Prints one line: map_ms=... [ports_ms=... sound_ms=...] [idle_cpu_ms=... rss_anon_kb=... quit_ms=...].
#include "JackListener.h"
#include "ProbeWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// utime + stime of a process in milliseconds.
double CpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long RssAnonKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0)
            return std::atol(line.c_str() + 8);
    return -1;
}

// A press at a point of the window (display set), or else a note into the program's MIDI input.
struct Press {
    Display* display = nullptr;
    Window window = None;
    int x = 0, y = 0;
};

// Milliseconds from launched until the program's outputs carry the sound of a press (-1 when not
// within the deadline); portsMs gets the moment its outputs appeared.
double TimeToSound(const Press& press, Clock::time_point launched, double& portsMs)
{
    const bool midi = press.display == nullptr;
    JackListener listener(midi);
    portsMs = -1;
    if (!listener.IsOpen())
        return -1;
    auto ms = [&](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - launched).count();
    };
    while (Clock::now() - launched < std::chrono::seconds(30)) {
        const bool outputs = listener.ListenToOutputs();
        if (outputs && portsMs < 0)
            portsMs = ms(Clock::now());
        if (!outputs || (midi && !listener.MidiConnected())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        Clock::time_point pressed;
        if (midi) {
            pressed = Clock::now();
            listener.PlayNote();
        } else {
            XWindowAttributes attributes;
            Window child;
            int rootX = 0, rootY = 0;
            if (!XGetWindowAttributes(press.display, press.window, &attributes)
                || !XTranslateCoordinates(press.display, press.window, DefaultRootWindow(press.display),
                                          press.x < 0 ? attributes.width + press.x : press.x,
                                          press.y < 0 ? attributes.height + press.y : press.y, &rootX, &rootY,
                                          &child))
                return -1;
            XTestFakeMotionEvent(press.display, -1, rootX, rootY, 0);
            XTestFakeButtonEvent(press.display, 1, True, 0);
            XFlush(press.display);
            pressed = Clock::now();
        }
        bool heard = false;
        while (!heard && Clock::now() - pressed < std::chrono::milliseconds(80)) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            heard = listener.HeardSince(pressed);
        }
        if (!midi) {
            XTestFakeButtonEvent(press.display, 1, False, 0);
            XFlush(press.display);
        }
        if (heard)
            return ms(pressed);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    double settleS = 2.0, idleS = 0.0;
    std::string title;
    bool sound = false, midi = false;
    int clickX = 0, clickY = 0;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (first + 1 >= argc)
            break;
        if (std::strcmp(argv[first], "--settle") == 0)
            settleS = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--idle") == 0)
            idleS = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--title") == 0)
            title = argv[first + 1];
        else if (std::strcmp(argv[first], "--sound") == 0) {
            midi = std::strcmp(argv[first + 1], "midi") == 0;
            sound = midi || std::sscanf(argv[first + 1], "%d,%d", &clickX, &clickY) == 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: startup_probe [--settle S] [--idle S] [--title T] [--sound X,Y|midi] "
                     "PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = midi ? nullptr : XOpenDisplay(nullptr);
    if (!midi && !display) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    const LaunchedWindow launch
        = midi ? Launch(argv + first) : LaunchAndWaitForWindow(display, argv + first, title);
    const pid_t child = launch.child;
    const Clock::time_point launched = launch.launched;
    const double mapMs = launch.mapMs;
    const Window mapped = launch.window;
    std::printf("map_ms=%.1f", mapMs);
    // Whether the program started as it should: its window mapped, or without one, its sound heard.
    bool started = mapMs >= 0;
    if ((started || midi) && sound) {
        double portsMs = -1;
        const double soundMs = TimeToSound(Press{display, mapped, clickX, clickY}, launched, portsMs);
        std::printf(" ports_ms=%.1f sound_ms=%.1f", portsMs, soundMs);
        started = started || soundMs >= 0;
    }
    if (started && idleS > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settleS));
        const double before = CpuMs(child);
        std::this_thread::sleep_for(std::chrono::duration<double>(idleS));
        std::printf(" idle_cpu_ms=%.0f rss_anon_kb=%ld", CpuMs(child) - before, RssAnonKb(child));
    }
    // The quit: from the window's close request (as a window manager sends it) to the process gone.
    const Clock::time_point quitAsked = Clock::now();
    if (mapped != None)
        RequestClose(display, mapped);
    else
        kill(child, SIGTERM);
    bool ended = false;
    while (!ended && Clock::now() - quitAsked < std::chrono::seconds(5)) {
        ended = waitpid(child, nullptr, WNOHANG) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (ended && mapMs >= 0 && idleS > 0)
        std::printf(" quit_ms=%.1f",
                    std::chrono::duration<double, std::milli>(Clock::now() - quitAsked).count());
    std::printf("\n");
    std::fflush(stdout);
    if (!ended)
        EndProcess(child);
    if (display)
        XCloseDisplay(display);
    return started ? 0 : 1;
}
