// The window's size, place and fullscreen state as the player left it, kept between runs in a
// small text file of the user's state folder (not the settings: the program writes it).
#pragma once

#include <string>

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    int scale = 0;  // the scale setting it was left under: a changed setting starts afresh
};

// False when the file is missing or not one this program wrote.
bool readWindowPlace(const std::string& path, WindowPlace& place);
// Writes the file (and its folder) whole, or leaves the old one; false when that fails.
bool writeWindowPlace(const std::string& path, const WindowPlace& place);
