#include "host/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <sys/socket.h>

#include <csignal>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

volatile std::sig_atomic_t gone = 0;
int connection = -1;  // the X connection's socket, once the window is made
void (*lostWhileOpening)() = nullptr;
struct sigaction previousSegv, previousBus;

#if defined(SDL_VIDEO_DRIVER_X11)
unsigned long watchedWindow = 0;

// An error about our own window means it no longer exists; other errors of a request are not
// worth ending the program for (Xlib's default would).
int noteError(Display*, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        watchedWindow != 0 && error->resourceid == watchedWindow)
        gone = 1;
    return 0;
}

// Called after the handler below in place of Xlib's exit(1); Xlib returns to its caller, which
// gets nothing more from the display.
void keepRunning(Display*, void*) {
    gone = 1;
}

// The connection is broken: note it, say nothing (the host says it in one line).
int noteBrokenConnection(Display* display) {
    gone = 1;
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
    if (lostWhileOpening) lostWhileOpening();
    return 0;
}
#endif

// Whether the display server has closed its end of the connection (an OpenGL driver that reads
// its replies directly may not have told Xlib yet). Only calls that are safe in a signal handler.
bool connectionClosed() {
    if (connection < 0) return false;
    pollfd watched{connection, POLLIN, 0};
    if (poll(&watched, 1, 0) != 1) return false;
    if (watched.revents & (POLLHUP | POLLERR)) return true;
    char byte;
    return recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// A crash inside a video driver while the window opens, after the display went away: the end
// the loss would have had. Any other crash is left to the default action.
void crashed(int signal) {
    if ((gone || connectionClosed()) && lostWhileOpening) {
        gone = 1;
        lostWhileOpening();
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void watchDisplay() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetErrorHandler(noteError);
    XSetIOErrorHandler(noteBrokenConnection);
#endif
}

void watchWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    connection = ConnectionNumber(info.info.x11.display);
    // SDL put its own handler in front of ours while it opened the display.
    XSetErrorHandler(noteError);
    XSetIOErrorHandler(noteBrokenConnection);
    XSetIOErrorExitHandler(info.info.x11.display, keepRunning, nullptr);
#else
    (void)window;
#endif
}

void watchOpening(void (*lost)()) {
    struct sigaction action {};
    if (lost && !lostWhileOpening) {
        action.sa_handler = crashed;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &previousSegv);
        sigaction(SIGBUS, &action, &previousBus);
    } else if (!lost && lostWhileOpening) {
        sigaction(SIGSEGV, &previousSegv, nullptr);
        sigaction(SIGBUS, &previousBus, nullptr);
    }
    lostWhileOpening = lost;
    if (lost && gone) lost();
}

bool displayGone() {
    return gone != 0;
}
