// Big text: the colour ramp, one line drawn over a picture, the credits page, the game-over line
// and the get-ready banner with its lives digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/game.h"
#include "screens/big_text.h"
#include "support/screen_reading.h"

namespace {

// The ramp runs from 0 to 30 and its 0 is black, a colour letters really take. A background of 0
// would hide a black letter, so the pictures are filled with a value beyond the ramp and a pixel
// counts as ink when it differs from it.
constexpr std::uint8_t CLEAR = 200;  // no colour of the ramp

// The machine is reset with no host, as these tests call the drawing functions directly and run no
// frame passes. The reset comes before the game is built on the machine.
struct BigTextFixture : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;

    void SetUp() override {
        resetMachine(*machine, nullptr);
        game = std::make_unique<Game>(*machine);
        game->video.backBuffer.pixels.fill(CLEAR);
    }
    BackBuffer& backBuffer() { return game->video.backBuffer; }

    // Checks the text at its row and that character i has colour offset + i + phase.
    void expectLine(int topRow, const std::string& text, std::uint16_t offset) {
        BigLineReading reading = readBigLine(backBuffer(), topRow, CLEAR);
        EXPECT_EQ(reading.text, text) << "row " << topRow;
        // A blank has no ink, hence no colour to compare. The loop indexes the text up to
        // BIG_LINE_LENGTH, so callers pass lines padded to full width.
        for (int i = 0; i < BIG_LINE_LENGTH; ++i)
            if (text[i] != ' ') {
                EXPECT_EQ(reading.colours[i], BigTextColours[offset + i + game->frame.colourPhase])
                    << "row " << topRow << " character " << i;
            }
    }
    // Rows holding any ink, as a set of bands [first, last].
    std::vector<std::pair<int, int>> inkedBands() {
        // Rows are scanned downwards, so a row either extends the last band or opens a new one.
        // Ink on rows 70 to 85 and 90 to 95 would give {70, 85} and {90, 95}; an untouched picture
        // gives an empty list.
        std::vector<std::pair<int, int>> bands;
        for (int row = 0; row < BACKBUFFER_HEIGHT; ++row) {
            bool inked = false;
            for (int x = 0; x < BACKBUFFER_WIDTH; ++x)
                inked |= backBuffer().pixels[row * BACKBUFFER_WIDTH + x] != CLEAR;
            if (!inked) continue;
            if (!bands.empty() && bands.back().second == row - 1)
                bands.back().second = row;
            else
                bands.push_back({row, row});
        }
        return bands;
    }
};

TEST(BigTextColours, TwoPeriodsOfTheRampZeroToThirtyAndBack) {
    // The entries sit at the turning points: the peak at 30, the fall to 0 at 60, and the join at
    // 60 and 61, where two zeros stand side by side because the second period starts afresh at 0.
    const std::pair<int, int> entries[] = {{0, 0},   {1, 1},   {30, 30}, {31, 29},
                                           {59, 1},  {60, 0},  {61, 0},  {62, 1},
                                           {91, 30}, {92, 29}, {120, 1}, {121, 0}};
    for (auto [k, colour] : entries)
        EXPECT_EQ(BigTextColours[k], colour) << "entry " << k;
    // Colours are looked up at offset + character + phase without wrapping. The last credits line
    // at phase 59 reaches 14 + 19 + 59 = 92, past the 61 entries of one period, so the second must
    // repeat the first exactly.
    for (int k = 0; k < 61; ++k)
        EXPECT_EQ(BigTextColours[k], BigTextColours[k + 61]);
}

TEST(BigFontData, SpaceIsClearAndEveryOtherGlyphHasItsOwnShape) {
    // Built from a pointer range, the string keeps zero bytes, so glyphs are compared over their
    // full length.
    auto glyph = [](int g) {
        return std::string(&BigFont[g * BIG_GLYPH_BYTES], &BigFont[(g + 1) * BIG_GLYPH_BYTES]);
    };
    EXPECT_EQ(glyph(0), std::string(BIG_GLYPH_BYTES, '\0'));
    // Since b starts at 0, each glyph is also compared with the space, which proves it has some
    // ink.
    for (int a = 1; a < BIG_GLYPH_COUNT; ++a)
        for (int b = 0; b < a; ++b)
            EXPECT_NE(glyph(a), glyph(b)) << "codes " << 32 + a << " and " << 32 + b;
}

TEST_F(BigTextFixture, LineInksOnlyItsStrokesInOneColourPerCharacter) {
    // Twenty different letters, so a swapped or repeated character shows in the text read back.
    const BigTextLine line = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                              'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'};
    struct Case {
        // The end colours are written out as numbers so that they check the table as well as the
        // lookup. Offset 5 at phase 30 uses entries 35 to 54, on the falling side: 60 - 35 = 25
        // down to 60 - 54 = 6.
        std::uint16_t offset, phase;
        int firstColour, lastColour;
    };
    // Phase 0 at offset 0 starts on black; offset 14 at phase 59 reaches entry 92.
    const Case cases[] = {{0, 0, 0, 19}, {14, 59, 12, 29}, {5, 30, 25, 6}};
    for (const Case& c : cases) {
        backBuffer().pixels.fill(CLEAR);
        drawBigLine(backBuffer(), line, 20, c.offset, c.phase);
        BigLineReading reading = readBigLine(backBuffer(), 20, CLEAR);
        EXPECT_EQ(reading.text, "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(reading.colours[0], c.firstColour);
        EXPECT_EQ(reading.colours[19], c.lastColour);
        for (int i = 0; i < BIG_LINE_LENGTH; ++i)
            EXPECT_EQ(reading.colours[i], BigTextColours[c.offset + i + c.phase]) << i;
        // A line is 16 rows tall, so one drawn at row 20 may ink rows 20 to 35 and no others.
        for (auto [first, last] : inkedBands()) {
            EXPECT_GE(first, 20);
            EXPECT_LE(last, 35);
        }
        // Nothing lands in the margins outside the visible columns.
        for (int row = 0; row < BACKBUFFER_HEIGHT; ++row)
            for (int x : {0, 31, 352, 383})
                EXPECT_EQ(backBuffer().pixels[row * BACKBUFFER_WIDTH + x], CLEAR);
    }
}

TEST_F(BigTextFixture, CreditsPageShowsEightLinesAtTheirRowsAndOffsets) {
    struct Line {
        const char* text;
        int topRow;
        std::uint16_t offset;
    };
    // Lines 3 and 4, 5 and 6 stand 14 rows apart, so the page is compared as a whole picture.
    const Line page[] = {
        {"   Q U O R V E N    ", 10, 0},   {"  CODE:             ", 40, 2},
        {"ZED MORA            ", 56, 4},   {"          GRAPHICS: ", 70, 6},
        {"         PALE HERMIT", 86, 8},   {" MUSIC:             ", 100, 10},
        {"OLD MOSS            ", 116, 12}, {" PRESS CTRL TO PLAY ", 140, 14},
    };
    // The reference page is drawn with drawBigLine, which has its own test above; what is checked
    // here is the text, row, offset and order of the lines. A line at row 56 reaches row 71 while
    // the next starts at 70, so the order can decide which ink ends on top.
    auto expected = std::make_unique<BackBuffer>();
    for (std::uint16_t phase : {0, 1, 59}) {
        backBuffer().pixels.fill(CLEAR);
        expected->pixels.fill(CLEAR);
        game->frame.colourPhase = phase;
        drawCreditsPage(*game);
        for (const Line& line : page) {
            BigTextLine text;
            // A BigTextLine has no terminator: exactly BIG_LINE_LENGTH characters are copied, so
            // the page texts must keep their padding.
            std::copy_n(line.text, BIG_LINE_LENGTH, text.begin());
            drawBigLine(*expected, text, line.topRow, line.offset, phase);
        }
        EXPECT_TRUE(backBuffer().pixels == expected->pixels) << "phase " << phase;
    }
    // Where no neighbour reaches, the lines read back as their texts.
    expectLine(10, "   Q U O R V E N    ", 0);
    // The phase is still 59 from the last round of the loop, and expectLine reads it from the
    // game. The P at index 1 therefore has entry 14 + 1 + 59 = 74, colour 13.
    expectLine(140, " PRESS CTRL TO PLAY ", 14);
}

TEST_F(BigTextFixture, GameOverLineStandsOnTheRowsOfCreditsLineFour) {
    // Phase 33 puts the text on the falling half of the ramp: the G at index 5 takes entry 38,
    // colour 22.
    game->frame.colourPhase = 33;
    drawGameOverLine(*game);
    expectLine(70, "     GAME  OVER     ", 0);
    for (auto [first, last] : inkedBands()) {
        EXPECT_GE(first, 70);
        EXPECT_LE(last, 85);
    }
}

TEST_F(BigTextFixture, LivesBannerWhileTheShipEnters) {
    struct Case {
        std::uint16_t shipState;
        std::int16_t lives;
        char digit;  // 0: nothing drawn
    };
    // The banner has room for one digit, so lives are clamped to 0..9: 12 shows as 9 and -4 as 0.
    // Only an entering ship gets the banner.
    const Case cases[] = {
        {SHIP_ENTERING, 3, '3'}, {SHIP_ENTERING, 12, '9'}, {SHIP_ENTERING, 9, '9'},
        {SHIP_ENTERING, 0, '0'}, {SHIP_ENTERING, -4, '0'}, {SHIP_ACTIVE, 3, 0},
        {SHIP_DEAD, 3, 0},
    };
    for (const Case& c : cases) {
        backBuffer().pixels.fill(CLEAR);
        game->world.ship.shipState = c.shipState;
        game->world.counters.lives = c.lives;
        game->frame.colourPhase = 17;
        drawLivesBanner(*game);
        // This is the zero value that marks "nothing drawn", not the character '0', which is a
        // valid digit.
        if (c.digit == 0) {
            EXPECT_TRUE(inkedBands().empty()) << "ship state " << c.shipState;
            continue;
        }
        expectLine(70, "     GET  READY     ", 0);
        std::string lives = "      LIVES:        ";
        lives[LIVES_DIGIT_INDEX] = c.digit;
        expectLine(86, lives, 5);
        // The digit is put into a line kept in the game's screens state, so it has to be rewritten
        // at each drawing or the count of an earlier one would show.
        EXPECT_EQ(game->screens.bigText.livesLine[LIVES_DIGIT_INDEX], c.digit);
    }
}

TEST_F(BigTextFixture, BlanksLeaveThePictureBetweenTheLetters) {
    // A "sprite" under the gap between GET and READY stays whole.
    for (int y = 70; y < 86; ++y)
        for (int x = VIEW_LEFT + 16 * 8; x < VIEW_LEFT + 16 * 10; ++x)
            backBuffer().pixels[y * BACKBUFFER_WIDTH + x] = 150;
    // The patch covers characters 8 and 9 of the upper line, the two blanks after GET. Its colour
    // 150 is outside the ramp, so either ink or a painted background would change it.
    game->world.ship.shipState = SHIP_ENTERING;
    game->world.counters.lives = 2;
    drawLivesBanner(*game);
    for (int y = 70; y < 86; ++y)
        for (int x = VIEW_LEFT + 16 * 8; x < VIEW_LEFT + 16 * 10; ++x)
            EXPECT_EQ(backBuffer().pixels[y * BACKBUFFER_WIDTH + x], 150);
}

}  // namespace
