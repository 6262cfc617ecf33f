#include "host/window_placement.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/picture_scaler.h"
#include "host/window_place.h"

namespace {

bool chosenOnCommandLine(const WindowPlacement& placement) {
    return placement.scale != 0 || placement.startFullscreen;
}

void setFullscreen(WindowPlacement& placement, SDL_Window* window, bool fullscreen) {
    placement.fullscreen = fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

// Never larger than the usable desktop, with the window's frame where it has one (known once the
// window is shown), and centred on it.
void fitOnDesktop(SDL_Window* window, bool onlyIfTooLarge) {
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int room = std::max(1, usable.w - left - right),
        roomHigh = std::max(1, usable.h - top - bottom);
    int width, height;
    SDL_GetWindowSize(window, &width, &height);
    bool tooLarge = width > room || height > roomHigh;
    if (onlyIfTooLarge && !tooLarge) return;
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
        SDL_Rect wanted{kept.x, kept.y, kept.width, kept.height};
        SDL_Rect seen;
        bool onScreen = false;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 &&
                SDL_IntersectRect(&wanted, &bounds, &seen) && seen.w >= 64 && seen.h >= 64)
                onScreen = true;
        }
        if (onScreen && kept.width <= usable.w && kept.height <= usable.h && kept.width >= 320 &&
            kept.height >= 240) {
            SDL_SetWindowSize(window, kept.width, kept.height);
            SDL_SetWindowPosition(window, kept.x, kept.y);
            placement.keptFullscreen = kept.fullscreen ? 1 : 0;
            return;
        }
    }
    fitOnDesktop(window, false);
}

void placementShown(WindowPlacement& placement, SDL_Window* window) {
    fitOnDesktop(window, true);  // the frame a window manager put round it may not fit
    SDL_GetWindowPosition(window, &placement.windowedX, &placement.windowedY);
    SDL_GetWindowSize(window, &placement.windowedWidth, &placement.windowedHeight);
    bool kept = placement.keptFullscreen >= 0 ? placement.keptFullscreen == 1
                                              : placement.settingsFullscreen;
    if (placement.startFullscreen || (placement.scale == 0 && kept))
        setFullscreen(placement, window, true);
}

void placementMoved(WindowPlacement& placement, SDL_Window* window) {
    if (placement.fullscreen) return;
    SDL_GetWindowPosition(window, &placement.windowedX, &placement.windowedY);
    SDL_GetWindowSize(window, &placement.windowedWidth, &placement.windowedHeight);
}

void placementToggleFullscreen(WindowPlacement& placement, SDL_Window* window) {
    setFullscreen(placement, window, !placement.fullscreen);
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
