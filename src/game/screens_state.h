// What the screens keep: the status line's glyph cells and the one big-text line rewritten at
// run time. The drawing lives in screens/.
#pragma once

#include <array>
#include <cstdint>

#include "generated/texts.h"

constexpr int STATUS_CELLS = 40;
constexpr int BIG_LINE_LENGTH = 20;

using BigTextLine = std::array<char, BIG_LINE_LENGTH>;

struct StatusLine {
    std::array<std::uint8_t, STATUS_CELLS> cells{};  // SmallFont glyph indices, 0 (blank) at load
};

struct BigTextState {
    BigTextLine livesLine = LIVES_LINE;  // the one line rewritten at run time (its digit)
};

struct ScreensState {
    StatusLine statusLine;
    BigTextState bigText;
};
