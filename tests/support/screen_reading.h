// Reading text back from pictures: the status strip of the screen, and big-text lines drawn
// into a BackBuffer that was filled with one colour beforehand.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screens/big_text.h"
#include "screens/status_line.h"
#include "video/back_buffer.h"

// The 40 cells of screen rows 0..5 as characters ('?' for a cell that is no glyph drawn in its
// row colours). `screen` is 320 bytes per row.
inline std::string readStatusLine(const std::uint8_t* screen) {
    std::string text;
    for (int k = 0; k < STATUS_CELLS; ++k) {
        char found = '?';
        for (int g = 0; g < SMALL_GLYPH_COUNT && found == '?'; ++g) {
            bool same = true;
            for (int r = 0; r < SMALL_GLYPH_HEIGHT && same; ++r)
                for (int c = 0; c < SMALL_GLYPH_WIDTH && same; ++c) {
                    bool ink = (SmallFont[g * SMALL_GLYPH_HEIGHT + r] >> (7 - c)) & 1;
                    std::uint8_t pixel = screen[r * SCREEN_WIDTH + k * SMALL_GLYPH_WIDTH + c];
                    same = pixel == (ink ? STATUS_ROW_COLOURS[r] : 0);
                }
            if (same) found = static_cast<char>(' ' + g);
        }
        text += found;
    }
    return text;
}

struct BigLineReading {
    std::string text;                            // '?' where a cell matches no glyph
    std::array<int, BIG_LINE_LENGTH> colours{};  // the ink colour, -1 if none or mixed
};

// Reads the 20 cells of a line at BackBuffer row topRow: a pixel that is not `clear` is ink.
inline BigLineReading readBigLine(const BackBuffer& backBuffer, int topRow, std::uint8_t clear) {
    BigLineReading reading;
    for (int i = 0; i < BIG_LINE_LENGTH; ++i) {
        auto pixel = [&](int y, int x) {
            return backBuffer
                .pixels[(topRow + y) * BACKBUFFER_WIDTH + VIEW_LEFT + BIG_GLYPH_SIZE * i + x];
        };
        char found = '?';
        for (int g = 0; g < BIG_GLYPH_COUNT && found == '?'; ++g) {
            bool same = true;
            for (int p = 0; p < BIG_GLYPH_BYTES && same; ++p)
                same = (BigFont[g * BIG_GLYPH_BYTES + p] != 0) ==
                       (pixel(p / BIG_GLYPH_SIZE, p % BIG_GLYPH_SIZE) != clear);
            if (same) found = static_cast<char>(' ' + g);
        }
        reading.text += found;
        int colour = -1;
        bool mixed = false;
        for (int p = 0; p < BIG_GLYPH_BYTES; ++p) {
            std::uint8_t value = pixel(p / BIG_GLYPH_SIZE, p % BIG_GLYPH_SIZE);
            if (value == clear) continue;
            if (colour >= 0 && colour != value) mixed = true;
            colour = value;
        }
        reading.colours[i] = mixed ? -1 : colour;
    }
    return reading;
}
