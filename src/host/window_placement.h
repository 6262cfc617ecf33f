// Where the window goes on the desktop: back where the player left it (host/window_place.h) when
// that is still on a display and fits there, else its size at the scale asked for, never larger
// than the usable desktop with the window's frame, centred. And what is kept at the end: the
// place as it was in a window (never the desktop's size while fullscreen) and the fullscreen
// state, unless the command line chose them for this run.
#pragma once

#include <string>

struct SDL_Window;

struct WindowPlacement {
    // What the run asks for.
    std::string placePath;         // where the place is kept ("" = nowhere)
    int scale = 0;                 // --scale N (0: not given)
    bool startFullscreen = false;  // --fullscreen
    int settingsScale = 0;         // the settings file's scale
    bool settingsFullscreen = false;

    // What the window has now.
    bool fullscreen = false;
    int keptFullscreen = -1;  // the kept place's fullscreen state (-1: none kept)
    bool fromKept = false;    // the window is at its kept place (moved inside the desktop)
    int settleRetraces = 0;   // retraces left to wait for the frame once shown
    int keptX = 0, keptY = 0;
    // Its place in a window (never the desktop's size while fullscreen).
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
};

// The window's size, in pixels, before any place is kept or fitted.
int placementFactor(const WindowPlacement& placement);
// Puts the hidden window where it was kept, or fits it on the desktop.
void placementRestore(WindowPlacement& placement, SDL_Window* window);
// Once shown: fits it again if its frame (now known) makes it too large, or puts it back at its
// kept place now that the frame is known (a window manager puts the frame where the window was
// asked to go), inside the desktop; notes its place, and goes fullscreen where the command
// line, the kept place or the settings say so.
void placementShown(WindowPlacement& placement, SDL_Window* window);
// At each retrace after the window is shown: once a window manager's frame is known (it comes
// a moment after), the window fitted or put at its kept place again, frame and all.
void placementSettle(WindowPlacement& placement, SDL_Window* window);
// The window was moved or resized: its place in a window, while it is in one.
void placementMoved(WindowPlacement& placement, SDL_Window* window);
// F11: fullscreen on the desktop, or back in the window at exactly its place before.
void placementToggleFullscreen(WindowPlacement& placement, SDL_Window* window);
// Writes the place to its file (a line on stderr when that fails).
void placementKeep(const WindowPlacement& placement);
