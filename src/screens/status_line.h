// The status line across the top of the screen: score, a fixed label and the high score in an
// 8 x 6 one-bit font, drawn straight into video memory every frame; and hudStep, the first step
// of every state frame.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens_state.h"
#include "generated/small_font.h"
#include "machine/vga.h"

struct Game;

// SmallFont (generated): 59 glyphs of 6 bytes, glyph g is the character 32 + g; byte r is pixel
// row r, bit 7 its leftmost pixel. Glyph 0 is blank, glyphs 16..25 are the digits.
constexpr int SMALL_GLYPH_COUNT = 59;
constexpr int SMALL_GLYPH_WIDTH = 8;
constexpr int SMALL_GLYPH_HEIGHT = 6;
static_assert(SmallFont.size() == SMALL_GLYPH_COUNT * SMALL_GLYPH_HEIGHT);

constexpr std::uint8_t DIGIT_GLYPH_BASE = 16;
constexpr std::uint32_t MAX_SHOWN_VALUE = 999999999;
constexpr int SCORE_LAST_CELL = 11;
constexpr int HIGH_SCORE_LAST_CELL = 36;
constexpr int LABEL_FIRST_CELL = 17;

// The colour of every ink pixel of a glyph row, top row first.
constexpr std::array<std::uint8_t, SMALL_GLYPH_HEIGHT> STATUS_ROW_COLOURS = {48, 49, 49,
                                                                             49, 48, 48};

// Start-up: cell 16 blank, cells 17..23 the seven glyphs of the label.
void writeStatusLabel(StatusLine& statusLine);
// Status line, previous frame's picture, power-up bar, then the number cells for the next frame.
void hudStep(Game& game);
// Rewrites all 320 x 6 pixels of screen rows 0..5: row colour for ink, 0 for clear.
void drawStatusLine(const StatusLine& statusLine, std::uint8_t* videoMemory);
// Nine digit glyphs of min(value, MAX_SHOWN_VALUE), leading zeros shown, into cells
// lastCell - 8 .. lastCell.
void writeNumberGlyphs(StatusLine& statusLine, std::uint32_t value, int lastCell);
