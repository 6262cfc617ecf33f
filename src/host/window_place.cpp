/*
 * Clamps a window rectangle into the usable desktop, and turns a window's place into a few lines
 * of text and back through one format string.
 */
#include "host/window_place.h"

#include <algorithm>
#include <cstdio>

#include "host/kept_file.h"

namespace {

// Shared by snprintf and sscanf: changed wording makes files already written unreadable, as sscanf
// stops at the first literal that differs and counts fewer than six.
constexpr const char* FORMAT =
    "# The Quorven window as it was left, written at exit.\n"
    "x = %d\ny = %d\nwidth = %d\nheight = %d\nfullscreen = %d\nscale = %d\n";

}  // namespace

DesktopRect keepInside(const DesktopRect& window, const DesktopRect& usable,
                       const FrameBorders& frame) {
    DesktopRect placed = window;
    // On a desktop 1920 wide from 0, with a right border of 4 and a window 960 wide, right is 956,
    // so x = 1500 becomes 956.
    int right = usable.x + usable.width - frame.right - window.width;
    int bottom = usable.y + usable.height - frame.bottom - window.height;
    // The max is applied last, so the left and top edges win when the window is too large.
    placed.x = std::max(usable.x + frame.left, std::min(window.x, right));
    placed.y = std::max(usable.y + frame.top, std::min(window.y, bottom));
    return placed;
}

bool readWindowPlace(const std::string& path, WindowPlace& place) {
    std::string text;
    if (!readKeptFile(path, text)) return false;
    WindowPlace read;
    int fullscreen = 0;
    bool ok = std::sscanf(text.c_str(), FORMAT, &read.x, &read.y, &read.width, &read.height,
                          &fullscreen, &read.scale) == 6;
    if (!ok || read.width <= 0 || read.height <= 0) return false;
    read.fullscreen = fullscreen != 0;
    place = read;
    return true;
}

bool writeWindowPlace(const std::string& path, const WindowPlace& place) {
    char text[512];
    std::snprintf(text, sizeof text, FORMAT, place.x, place.y, place.width, place.height,
                  place.fullscreen ? 1 : 0, place.scale);
    return writeKeptFile(path, text);
}
