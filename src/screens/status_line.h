// The status line across the top of the screen: score, a fixed label and the high score in an
// 8 x 6 one-bit font, drawn straight into video memory every frame; and hudStep, the first step
// of every state frame.
#pragma once

#include <array>
#include <cstdint>

struct Game;

constexpr int STATUS_CELLS = 40;
constexpr std::uint8_t DIGIT_GLYPH_BASE = 16;
constexpr std::uint32_t MAX_SHOWN_VALUE = 999999999;

struct StatusLine {
    std::array<std::uint8_t, STATUS_CELLS> cells{};
};

// Start-up: cell 16 blank, cells 17..23 the label.
void writeStatusLabel(StatusLine& statusLine);
void hudStep(Game& game);
void drawStatusLine(const StatusLine& statusLine, std::uint8_t* videoMemory);
void writeNumberGlyphs(StatusLine& statusLine, std::uint32_t value, int lastCell);
