// Contact sheets of the two fonts: every glyph enlarged on its cell with its code, and the
// game's own texts drawn by the game's own code, as the screens show them.
#pragma once

#include <cstdint>
#include <vector>

// Palette indices of the game's palette, row by row.
struct FontSheet {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The 59 status-line glyphs enlarged five times, then the status line at 1x and 3x.
FontSheet drawSmallFontSheet();
// The 59 big glyphs enlarged three times, then the credits page and the banners at 2x in their
// colour ramps over black.
FontSheet drawBigFontSheet();
