/*
 * Settles the question from the cheapest evidence first: SDL's render driver hint, then the
 * environment, then the X server's extension list. The first source with an answer wins, so a hint
 * naming a hardware driver gives false even when LIBGL_ALWAYS_SOFTWARE is set.
 */
#include "host/graphics_probe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

// Unset, empty and "0" all count as off.
bool setTo(const char* value) {
    return value && value[0] != '\0' && SDL_strcmp(value, "0") != 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
bool hasExtension(Display* display, const char* name) {
    int opcode, event, error;
    return XQueryExtension(display, name, &opcode, &event, &error) != 0;
}
#endif

}  // namespace

bool drawsWithoutGraphicsCard(SDL_Window* window) {
    // A renderer asked for by name is the one used; "software" is none at all.
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        return SDL_strcasecmp(asked, "software") == 0;
    if (setTo(std::getenv("LIBGL_ALWAYS_SOFTWARE"))) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    return !hasExtension(display, "DRI3") && !hasExtension(display, "DRI2") &&
           !hasExtension(display, "NV-GLX");
#else
    (void)window;
    return false;
#endif
}
