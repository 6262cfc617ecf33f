// The scrolling background: two cloud layers composed into a 320 x 170 picture and 300 stars
// drawn over it, moving left at their own speeds.
#pragma once

#include <array>
#include <cstdint>

#include "video/palette.h"

struct BackBuffer;
struct CloudMaps;
struct GameRandomState;

constexpr int STAR_COUNT = 300;

struct Background {
    // A 64 KB block of its own, 320 bytes per row; holds the picture the next call shows.
    alignas(64) std::array<std::uint8_t, 65536> composedBackground;
    std::array<std::uint32_t, STAR_COUNT> starField{};  // 16.16 BackBuffer offsets
    std::uint8_t cloudScrollA = 0;
    std::uint8_t cloudScrollB = 0;
    std::int16_t cloudDriftDivider = 0;
    Background() { composedBackground.fill(BACKGROUND_COLOUR); }
};

// Star i = 299 down to 0 gets the next gameRandom value as its integer half.
void seedStars(Background& background, GameRandomState& random);
// Start-up's reset of the scroll state.
void resetBackgroundScroll(Background& background);
// The five steps: picture in, stars drawn, stars moved, next picture composed, counters advanced.
void drawBackground(Background& background, BackBuffer& backBuffer, const CloudMaps& maps);
