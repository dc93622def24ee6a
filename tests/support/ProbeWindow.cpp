#include "ProbeWindow.h"

#include <X11/Xatom.h>
#include <csignal>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data)
            == Success
        && data && items == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

std::string WindowTitle(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

} // namespace

void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

LaunchedWindow Launch(char** argv)
{
    LaunchedWindow result;
    result.launched = Clock::now();
    result.child = fork();
    if (result.child == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    return result;
}

LaunchedWindow LaunchAndWaitForWindow(Display* display, char** argv, const std::string& title)
{
    // Top-level windows are children of the root: their mapping is reported to the root.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    LaunchedWindow result = Launch(argv);
    const Clock::time_point launched = result.launched;
    const pid_t child = result.child;
    double& mapMs = result.mapMs;
    Window& mapped = result.window;
    const int fd = ConnectionNumber(display);
    while (mapMs < 0 && Clock::now() - launched < std::chrono::seconds(30)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowPid(display, event.xmap.window) == child
                && (title.empty() || WindowTitle(display, event.xmap.window) == title)) {
                mapped = event.xmap.window;
                mapMs = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
                break;
            }
        }
        if (mapMs >= 0 || waitpid(child, nullptr, WNOHANG) == child)
            break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 20000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    return result;
}

void EndProcess(pid_t child)
{
    bool ended = false;
    kill(child, SIGTERM);
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(child, nullptr, WNOHANG) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}
