#include "host/window_placement.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/picture_scaler.h"
#include "host/window_place.h"

namespace {

// How long after the window is shown a window manager's frame is waited for: about half a
// second (none comes without a window manager).
constexpr int SETTLE_RETRACES = 35;

bool chosenOnCommandLine(const WindowPlacement& placement) {
    return placement.scale != 0 || placement.startFullscreen;
}

void setFullscreen(WindowPlacement& placement, SDL_Window* window, bool fullscreen) {
    placement.fullscreen = fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

FrameBorders bordersOf(SDL_Window* window) {
    FrameBorders frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = {};
    return frame;
}

bool usableBounds(SDL_Window* window, DesktopRect& bounds) {
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return false;
    bounds = {usable.x, usable.y, usable.w, usable.h};
    return true;
}

// Never larger than the usable desktop, with the window's frame where it has one (known once the
// window is shown), and centred on it. True when it was moved.
bool fitOnDesktop(SDL_Window* window, bool onlyIfTooLarge) {
    DesktopRect usable;
    if (!usableBounds(window, usable)) return false;
    FrameBorders frame = bordersOf(window);
    int top = frame.top, left = frame.left, bottom = frame.bottom, right = frame.right;
    int room = std::max(1, usable.width - left - right),
        roomHigh = std::max(1, usable.height - top - bottom);
    int width, height;
    SDL_GetWindowSize(window, &width, &height);
    bool tooLarge = width > room || height > roomHigh;
    if (onlyIfTooLarge && !tooLarge) return false;
    if (tooLarge) {
        int factor = std::min(room / 320, roomHigh / 240);
        if (factor >= 1) {
            width = 320 * factor;
            height = 240 * factor;
        } else {
            PictureRect fit = fitPicture(room, roomHigh);
            width = fit.width;
            height = fit.height;
        }
        SDL_SetWindowSize(window, width, height);
    }
    SDL_SetWindowPosition(window, usable.x + left + (room - width) / 2,
                          usable.y + top + (roomHigh - height) / 2);
    return true;
}

// The kept place moved inside the usable desktop, with the frame as far as it is known.
void placeAtKept(const WindowPlacement& placement, SDL_Window* window) {
    DesktopRect usable;
    if (!usableBounds(window, usable)) return;
    int width, height;
    SDL_GetWindowSize(window, &width, &height);
    DesktopRect placed =
        keepInside({placement.keptX, placement.keptY, width, height}, usable, bordersOf(window));
    SDL_SetWindowPosition(window, placed.x, placed.y);
}

}  // namespace

int placementFactor(const WindowPlacement& placement) {
    return placement.scale ? placement.scale : placement.settingsScale;
}

void placementRestore(WindowPlacement& placement, SDL_Window* window) {
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return;
    WindowPlace kept;
    if (!chosenOnCommandLine(placement) && !placement.placePath.empty() &&
        readWindowPlace(placement.placePath, kept) && kept.scale == placement.settingsScale) {
        // Where the player left it, as long as it is still on a display and fits there.
        // On the display it lay on most, moved inside it.
        SDL_Rect wanted{kept.x, kept.y, kept.width, kept.height};
        SDL_Rect seen, on{};
        int most = 0;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 &&
                SDL_IntersectRect(&wanted, &bounds, &seen) && seen.w * seen.h > most) {
                most = seen.w * seen.h;
                on = bounds;
            }
        }
        if (most > 0 && kept.width <= on.w && kept.height <= on.h && kept.width >= 320 &&
            kept.height >= 240) {
            DesktopRect placed =
                keepInside({kept.x, kept.y, kept.width, kept.height}, {on.x, on.y, on.w, on.h}, {});
            SDL_SetWindowSize(window, kept.width, kept.height);
            SDL_SetWindowPosition(window, placed.x, placed.y);
            placement.keptFullscreen = kept.fullscreen ? 1 : 0;
            placement.fromKept = true;
            placement.keptX = kept.x;
            placement.keptY = kept.y;
            return;
        }
    }
    fitOnDesktop(window, false);
}

void placementShown(WindowPlacement& placement, SDL_Window* window) {
    // The frame a window manager put round it may not fit; where it does, a kept place is asked
    // for again now that the frame is known.
    if (!fitOnDesktop(window, true) && placement.fromKept) placeAtKept(placement, window);
    placement.settleRetraces = SETTLE_RETRACES;
    SDL_GetWindowPosition(window, &placement.windowedX, &placement.windowedY);
    SDL_GetWindowSize(window, &placement.windowedWidth, &placement.windowedHeight);
    bool kept = placement.keptFullscreen >= 0 ? placement.keptFullscreen == 1
                                              : placement.settingsFullscreen;
    if (placement.startFullscreen || (placement.scale == 0 && kept))
        setFullscreen(placement, window, true);
}

void placementSettle(WindowPlacement& placement, SDL_Window* window) {
    if (placement.settleRetraces == 0) return;
    --placement.settleRetraces;
    FrameBorders frame = bordersOf(window);
    if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return;
    placement.settleRetraces = 0;
    if (!fitOnDesktop(window, true) && placement.fromKept && !placement.fullscreen)
        placeAtKept(placement, window);
    placementMoved(placement, window);
}

void placementMoved(WindowPlacement& placement, SDL_Window* window) {
    if (placement.fullscreen) return;
    SDL_GetWindowPosition(window, &placement.windowedX, &placement.windowedY);
    SDL_GetWindowSize(window, &placement.windowedWidth, &placement.windowedHeight);
}

void placementToggleFullscreen(WindowPlacement& placement, SDL_Window* window) {
    if (!placement.fullscreen) {
        placementMoved(placement, window);
        setFullscreen(placement, window, true);
        return;
    }
    setFullscreen(placement, window, false);
    // Back where it was: without a window manager nothing else puts it there, and SDL would go
    // on taking the desktop's size for the window's.
    SDL_SetWindowSize(window, placement.windowedWidth, placement.windowedHeight);
    SDL_SetWindowPosition(window, placement.windowedX, placement.windowedY);
}

void placementKeep(const WindowPlacement& placement) {
    // A size or fullscreen chosen on the command line is for this run only.
    if (placement.placePath.empty() || chosenOnCommandLine(placement)) return;
    WindowPlace place{placement.windowedX,      placement.windowedY,  placement.windowedWidth,
                      placement.windowedHeight, placement.fullscreen, placement.settingsScale};
    if (place.width <= 0) return;
    if (!writeWindowPlace(placement.placePath, place))
        std::fprintf(stderr, "quorven: cannot keep the window's place in %s\n",
                     placement.placePath.c_str());
}
