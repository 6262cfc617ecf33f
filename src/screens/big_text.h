// Lines of 20 characters in the 16 x 16 font, colour-cycled along a ramp: the credits page, the
// game-over line and the get-ready banner with the lives.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens_state.h"
#include "generated/big_font.h"
#include "generated/texts.h"

struct Game;
struct BackBuffer;

// BigFont (generated): 59 glyphs of 16 rows of 16 bytes for the codes 32..90, glyph of code c
// at byte (c - 32) * 256; a byte of 0 is clear, any other byte is ink (not a colour).
constexpr int BIG_GLYPH_SIZE = 16;
constexpr int BIG_GLYPH_BYTES = BIG_GLYPH_SIZE * BIG_GLYPH_SIZE;
constexpr int BIG_GLYPH_COUNT = 59;
static_assert(BigFont.size() == BIG_GLYPH_COUNT * BIG_GLYPH_BYTES);

constexpr int LIVES_DIGIT_INDEX = 13;

// Two periods of the ramp 0, 1, ..., 30, 29, ..., 1, 0: entry k is 30 - |30 - (k mod 61)|.
constexpr std::array<std::uint8_t, 122> BigTextColours = [] {
    std::array<std::uint8_t, 122> colours{};
    for (int k = 0; k < 122; ++k) {
        int distance = 30 - k % 61;
        colours[k] = static_cast<std::uint8_t>(30 - (distance < 0 ? -distance : distance));
    }
    return colours;
}();

// Where a line stands: the BackBuffer row of its top edge and its colour offset (0..14).
struct BigLinePlace {
    int topRow;
    std::uint16_t colourOffset;
};

constexpr std::array<BigLinePlace, 8> CREDITS_PLACES = {{
    {10, 0},
    {40, 2},
    {56, 4},
    {70, 6},
    {86, 8},
    {100, 10},
    {116, 12},
    {140, 14},
}};
constexpr BigLinePlace GAME_OVER_PLACE = {70, 0};
constexpr BigLinePlace GET_READY_PLACE = {70, 0};
constexpr BigLinePlace LIVES_PLACE = {86, 5};

// Draws the ink of the 20 characters at VIEW_LEFT + 16 i, rows topRow..topRow + 15; character i
// takes BigTextColours[colourOffset + i + colourPhase]; clear pixels are left as they were.
void drawBigLine(BackBuffer& backBuffer, const BigTextLine& line, int topRow,
                 std::uint16_t colourOffset, std::uint16_t colourPhase);
// The eight credits lines in order, at their rows and offsets.
void drawCreditsPage(Game& game);
// "GAME  OVER" at row 70, offset 0.
void drawGameOverLine(Game& game);
// While the ship enters: the get-ready line and the lives line with min(lives, 9) as its digit.
void drawLivesBanner(Game& game);
