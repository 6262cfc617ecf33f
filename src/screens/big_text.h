// Lines of 20 characters in the 16 x 16 font, colour-cycled along a ramp: the credits page, the
// game-over line and the get-ready banner with the lives.
#pragma once

#include <array>
#include <cstdint>

struct Game;
struct BackBuffer;

constexpr int BIG_LINE_LENGTH = 20;
constexpr int LIVES_DIGIT_INDEX = 13;

using BigTextLine = std::array<char, BIG_LINE_LENGTH>;

struct BigTextState {
    BigTextLine livesLine{};  // the one line rewritten at run time (its digit)
};

void drawBigLine(BackBuffer& backBuffer, const BigTextLine& line, int topRow,
                 std::uint16_t colourOffset, std::uint16_t colourPhase);
void drawCreditsPage(Game& game);
void drawGameOverLine(Game& game);
void drawLivesBanner(Game& game);
