// The off-screen picture of the play area: 384 x 170 palette indices, of which columns 32..351
// are shown on screen rows 8..177. The margins let sprites overhang without column clipping.
#pragma once

#include <array>
#include <cstdint>

#include "video/palette.h"

struct Machine;

constexpr int BACKBUFFER_WIDTH = 384;
constexpr int BACKBUFFER_HEIGHT = 170;
constexpr int VIEW_LEFT = 32;
constexpr int VIEW_WIDTH = 320;
constexpr int VIEW_SCREEN_TOP = 8;

struct BackBuffer {
    // A 64 KB block of its own: a 16-bit offset addresses every pixel (65,280 are used).
    alignas(64) std::array<std::uint8_t, 65536> pixels;
    BackBuffer() { pixels.fill(BACKGROUND_COLOUR); }
};

// Copies the visible window to screen rows 8..177.
void presentBackBuffer(const BackBuffer& backBuffer, Machine& machine);
