// The window's size, place and fullscreen state as the player left it, kept between runs in a
// small text file of the user's state folder (not the settings: the program writes it).
#pragma once

#include <string>

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    int scale = 0;  // the scale setting it was left under: a changed setting starts afresh
};

// A rectangle of the desktop, and the frame a window manager puts round a window.
struct DesktopRect {
    int x = 0, y = 0, width = 0, height = 0;
};
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Where a kept window of `width` x `height` at (x, y) (its inside, without the frame) goes on
// a desktop whose usable part is `usable`: where it was when it lies inside, frame and all;
// else moved the least that brings it inside (its top left corner first where it cannot fit).
DesktopRect keepInside(const DesktopRect& window, const DesktopRect& usable,
                       const FrameBorders& frame);

// False when the file is missing or not one this program wrote.
bool readWindowPlace(const std::string& path, WindowPlace& place);
// Writes the file (and its folder) whole, or leaves the old one; false when that fails.
bool writeWindowPlace(const std::string& path, const WindowPlace& place);
