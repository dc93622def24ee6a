// What the probes (startup_probe, note_pixel_probe) share: launching a program on the X display
// and waiting for its window, asking that window to close, and ending the program.
#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <string>
#include <sys/types.h>

using Clock = std::chrono::steady_clock;

struct LaunchedWindow {
    pid_t child = -1;
    Clock::time_point launched;
    // The program's first window of the title (any title when empty) mapped within 30 s: a
    // MapNotify of a window whose _NET_WM_PID is the program's. None and -1 when none came.
    Window window = None;
    double mapMs = -1;
};

// The program started (fork and exec), the moment taken just before.
LaunchedWindow Launch(char** argv);
LaunchedWindow LaunchAndWaitForWindow(Display* display, char** argv, const std::string& title);
// The close request a window manager sends (WM_DELETE_WINDOW).
void RequestClose(Display* display, Window window);
// SIGTERM, then SIGKILL when the program is still there after five seconds.
void EndProcess(pid_t child);
