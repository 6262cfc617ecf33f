// The status line: the nine-digit number cells, the label, the strip as drawn into video memory
// and the one-frame lag of the numbers behind hudStep.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game.h"
#include "screens/status_line.h"
#include "support/screen_reading.h"

namespace {

// Turns the nine cells ending at lastCell back into text. A cell holds DIGIT_GLYPH_BASE plus the
// digit, so base + 7 reads as '7'; a cell without a digit glyph gives another character and fails
// the comparison.
std::string digitsOf(const StatusLine& statusLine, int lastCell) {
    std::string digits;
    for (int k = lastCell - 8; k <= lastCell; ++k)
        digits += static_cast<char>('0' + statusLine.cells[k] - DIGIT_GLYPH_BASE);
    return digits;
}

TEST(StatusLine, NumbersShowNineDigitsAndStopAtNineNines) {
    struct Case {
        std::uint32_t value;
        const char* shown;
    };
    // Values with more than nine digits stop at 999999999 instead of losing their leading digit:
    // 1000000000 must not show as 000000000.
    const Case cases[] = {
        {0, "000000000"},           {7, "000000007"},         {99999999, "099999999"},
        {123456789, "123456789"},   {999999999, "999999999"}, {1000000000, "999999999"},
        {4294967295u, "999999999"},
    };
    for (const Case& c : cases) {
        for (int lastCell : {SCORE_LAST_CELL, HIGH_SCORE_LAST_CELL}) {
            StatusLine statusLine;
            // The fill marks untouched cells, so a tenth digit written on either side of the
            // number would be noticed.
            statusLine.cells.fill(58);
            writeNumberGlyphs(statusLine, c.value, lastCell);
            EXPECT_EQ(digitsOf(statusLine, lastCell), c.shown) << c.value;
            EXPECT_EQ(statusLine.cells[lastCell - 9], 58) << "cell before the number";
            // Keeps the index inside the cells if a number ends in the last one.
            if (lastCell + 1 < STATUS_CELLS) {
                EXPECT_EQ(statusLine.cells[lastCell + 1], 58);
            }
        }
    }
}

TEST(StatusLine, LabelFillsCellsSixteenToTwentyThreeOnly) {
    StatusLine statusLine;
    statusLine.cells.fill(58);
    writeStatusLabel(statusLine);
    std::string label;
    // Cells hold the character code less that of the space, so adding the space gives the letter
    // back.
    for (int k = 17; k <= 23; ++k)
        label += static_cast<char>(' ' + statusLine.cells[k]);
    EXPECT_EQ(label, "HISCORE");
    // The label is eight cells wide: a blank, glyph 0, comes before the seven letters and replaces
    // what cell 16 held.
    EXPECT_EQ(statusLine.cells[16], 0);
    for (int k = 0; k < STATUS_CELLS; ++k)
        if (k < 16 || k > 23) {
            EXPECT_EQ(statusLine.cells[k], 58) << "cell " << k;
        }
}

TEST(StatusLine, FontHasBlankGlyphZeroAndTenDistinctDigits) {
    for (int r = 0; r < SMALL_GLYPH_HEIGHT; ++r)
        EXPECT_EQ(SmallFont[r], 0);
    // Every glyph but the blank has ink, and no two glyphs look alike.
    for (int a = 1; a < SMALL_GLYPH_COUNT; ++a) {
        // A glyph is one byte per row, taken here as a string with its zero rows included.
        auto glyph = [](int g) {
            return std::string(&SmallFont[g * SMALL_GLYPH_HEIGHT],
                               &SmallFont[g * SMALL_GLYPH_HEIGHT] + SMALL_GLYPH_HEIGHT);
        };
        EXPECT_NE(glyph(a), glyph(0)) << "glyph " << a << " is blank";
        for (int b = 0; b < a; ++b)
            EXPECT_NE(glyph(a), glyph(b)) << "glyphs " << a << " and " << b;
    }
}

TEST(StatusLine, StripRewritesAllPixelsOfRowsZeroToFive) {
    auto screen = std::make_unique<std::uint8_t[]>(SCREEN_WIDTH * SCREEN_HEIGHT);
    // 0xEE is a colour the strip does not use. Blank cells must be painted with 0, so a pixel
    // still at 0xEE inside the strip was skipped, and a changed one below it was overrun.
    std::fill_n(screen.get(), SCREEN_WIDTH * SCREEN_HEIGHT, 0xEE);
    StatusLine statusLine;
    statusLine.cells[5] = 'L' - ' ';
    statusLine.cells[39] = 'L' - ' ';
    drawStatusLine(statusLine, screen.get());

    for (int i = 0; i < SCREEN_WIDTH * 6; ++i)
        ASSERT_NE(screen[i], 0xEE) << "pixel " << i;
    for (int i = SCREEN_WIDTH * 6; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        ASSERT_EQ(screen[i], 0xEE) << "pixel " << i << " below the strip";
    // The L of cell 5: a two-pixel stem from the leftmost column, a foot on row 4, each row in
    // its own colour.
    auto at = [&](int column, int row) { return screen[row * SCREEN_WIDTH + column]; };
    // Cells are eight pixels wide, so cell 5 starts at column 40 and cell 39 at column 312.
    EXPECT_EQ(at(40, 0), 48);
    EXPECT_EQ(at(41, 0), 48);
    EXPECT_EQ(at(42, 0), 0);
    EXPECT_EQ(at(40, 2), 49);
    EXPECT_EQ(at(45, 4), 48);
    EXPECT_EQ(at(46, 4), 0);
    EXPECT_EQ(at(40, 5), 0);
    EXPECT_EQ(at(312, 1), 49);
    EXPECT_EQ(at(39, 0), 0);
    // The cells not set above read back as spaces, so a new StatusLine starts out blank.
    EXPECT_EQ(readStatusLine(screen.get()), "     L                                 L");
}

TEST(StatusLine, NumbersReachTheStripOneHudStepLate) {
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, nullptr);
    auto game = std::make_unique<Game>(*machine);
    game->world.counters.highScore = 99999999;
    writeStatusLabel(game->screens.statusLine);

    // hudStep draws the cells first and writes the numbers into them afterwards, so the first
    // strip has only the label.
    hudStep(*game);
    EXPECT_EQ(readStatusLine(videoMemory(*machine)), "                 HISCORE                ");
    game->world.counters.score = 1000000000;
    hudStep(*game);
    EXPECT_EQ(readStatusLine(videoMemory(*machine)), "   000000000     HISCORE    099999999   ");
    // The score set before the second step appears now, clamped to nine digits. The high score
    // stays as it was set, although the score has passed it.
    hudStep(*game);
    EXPECT_EQ(readStatusLine(videoMemory(*machine)), "   999999999     HISCORE    099999999   ");
}

}  // namespace
