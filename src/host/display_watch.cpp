#include "host/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

bool gone = false;

#if defined(SDL_VIDEO_DRIVER_X11)
unsigned long watchedWindow = 0;

// An error about our own window means it no longer exists; other errors of a request are not
// worth ending the program for (Xlib's default would).
int noteError(Display*, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resourceid == watchedWindow)
        gone = true;
    return 0;
}

// The connection is broken: note it, say nothing (the host says it in one line).
int noteBrokenConnection(Display*) {
    gone = true;
    return 0;
}

// Called after the handler above in place of Xlib's exit(1); Xlib returns to its caller, which
// gets nothing more from the display.
void keepRunning(Display*, void*) {
    gone = true;
}
#endif

}  // namespace

void watchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    XSetErrorHandler(noteError);
    XSetIOErrorHandler(noteBrokenConnection);
    XSetIOErrorExitHandler(info.info.x11.display, keepRunning, nullptr);
#else
    (void)window;
#endif
}

bool displayGone() {
    return gone;
}
