/*
 * Checks the background drawer against hand-worked pixels, counters and star positions. A draw
 * shows the picture composed by the call before, puts the stars on top and then moves them, and
 * composes the next picture from the two cloud maps at the current counters, so the clouds on
 * screen lag one call behind. One fixture has seeded stars and generated maps, the other empty
 * maps and hidden stars for cases placed by hand. Star positions must therefore be read before the
 * draw that shows them.
 */
#include "video/background.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/random.h"
#include "video/back_buffer.h"
#include "video/cloud_maps.h"

namespace {

// Splits the 300 stars into 16 layers of 18 or 19: star 18 gives 72 / 75 = 0, star 19 gives 76 /
// 75 = 1 and star 299 gives 1196 / 75 = 15.
constexpr int layerOf(int star) {
    return (4 * star) / 75;
}
// A star position holds the back buffer offset in its upper 16 bits and a fraction of a pixel in
// the lower 16, so a star can move by less than a pixel per call.
constexpr std::uint32_t at(int offset) {
    return static_cast<std::uint32_t>(offset) << 16;
}

// The background as start-up leaves it: stars seeded, both maps made, counters reset.
struct StartedBackground {
    std::unique_ptr<Background> background = std::make_unique<Background>();
    std::unique_ptr<CloudMaps> maps = std::make_unique<CloudMaps>();
    std::unique_ptr<BackBuffer> backBuffer = std::make_unique<BackBuffer>();
    GameRandomState gameRandom;
    StartedBackground() {
        seedStars(*background, gameRandom);
        // One generator serves both maps: map B continues the sequence where map A stopped, so
        // swapping the two calls would change the clouds.
        CloudRandomState cloudRandom;
        generateCloudMap(maps->cloudMapA, cloudRandom);
        generateCloudMap(maps->cloudMapB, cloudRandom);
        reduceCloudMaps(*maps);
        resetBackgroundScroll(*background);
    }
    void draw() { drawBackground(*background, *backBuffer, *maps); }
    std::uint8_t pixel(int row, int column) const {
        return backBuffer->pixels[row * BACKBUFFER_WIDTH + column];
    }
};

// A background with empty maps and the stars parked out of sight, for placing stars by hand.
struct QuietBackground {
    std::unique_ptr<Background> background = std::make_unique<Background>();
    std::unique_ptr<CloudMaps> maps = std::make_unique<CloudMaps>();
    std::unique_ptr<BackBuffer> backBuffer = std::make_unique<BackBuffer>();
    QuietBackground() {
        // Offsets from 65280 on are not drawn. These stars still move, at most about 2.4 pixels a
        // call, so they stay hidden for a little over 100 calls.
        for (std::uint32_t& star : background->starField)
            star = at(65535);
        resetBackgroundScroll(*background);
    }
    void draw() { drawBackground(*background, *backBuffer, *maps); }
};

TEST(Background, SeedsStarsFromTheFirstGameRandomValuesInReverse) {
    auto background = std::make_unique<Background>();
    GameRandomState random;
    seedStars(*background, random);
    EXPECT_EQ(background->starField[299], at(65535));
    EXPECT_EQ(background->starField[298], at(127));
    EXPECT_EQ(background->starField[297], at(32623));
    // The stars are filled from 299 down, so star 0 takes the 300th value. Equal states afterwards
    // confirm that seeding drew no further values.
    GameRandomState replay;
    std::uint16_t last = 0;
    for (int i = 0; i < 300; ++i)
        last = gameRandom(replay);
    EXPECT_EQ(background->starField[0], at(last));
    EXPECT_EQ(random.current, replay.current);
}

TEST(Background, FirstCallShowsFlatColourWithStarsThenTheCloudsFollow) {
    StartedBackground s;
    auto starsAt = [&s] {
        std::array<int, 65536> count{};
        for (std::uint32_t position : s.background->starField)
            ++count[position >> 16];
        return count;
    };
    std::array<int, 65536> stars = starsAt();
    // The draw moves the stars, so the positions it draws them at must be saved first.
    const std::array<std::uint32_t, STAR_COUNT> before = s.background->starField;
    s.draw();
    int starsSeen = 0;
    for (int i = 0; i < STAR_COUNT; ++i) {
        const std::uint32_t o = before[i] >> 16;
        // Where stars share a pixel, the later one builds on the colour left by the earlier, so
        // the simple formula below holds for lone stars.
        if (o >= 65280 || stars[o] != 1) continue;
        ++starsSeen;
        EXPECT_EQ(s.backBuffer->pixels[o], 14 + layerOf(i)) << "star " << i;
    }
    EXPECT_GT(starsSeen, 250);
    for (int o = 0; o < 65280; ++o) {
        if (stars[o] == 0) {
            ASSERT_EQ(s.backBuffer->pixels[o], BACKGROUND_COLOUR) << o;
        }
    }

    // The second call shows what the first composed with both counters at 0.
    stars = starsAt();
    s.draw();
    struct Point {
        int row, column, offsetA, offsetB;
    };
    // At counter 0 layer A reads row * 256 + column, so columns past 255 run on into the next map
    // row. Layer B takes its rows upwards and repeats its columns: row 169, column 319 reads map
    // row 256 - 169 = 87, column 319 - 256 = 63.
    const Point points[] = {
        {0, 0, 0, 0},
        {0, 255, 255, 255},
        {0, 256, 256, 0},  // layer B repeats its row from column 256
        {0, 319, 319, 63},
        {1, 10, 256 + 10, 255 * 256 + 10},  // layer B's row 255 under picture row 1
        {169, 319, 169 * 256 + 319, 87 * 256 + 63},
    };
    for (const Point& p : points) {
        const int offset = p.row * BACKBUFFER_WIDTH + VIEW_LEFT + p.column;
        if (stars[offset] != 0) continue;
        EXPECT_EQ(s.backBuffer->pixels[offset],
                  s.maps->cloudMapA[p.offsetA] + s.maps->cloudMapB[p.offsetB])
            << p.row << "," << p.column;
    }
}

TEST(Background, CountersAdvanceLayerAEveryCallAndLayerBEverySecondCall) {
    QuietBackground q;
    const int expectedB[] = {0, 1, 1, 2, 2, 3, 3, 4};
    for (int call = 1; call <= 8; ++call) {
        q.draw();
        EXPECT_EQ(q.background->cloudScrollA, call);
        EXPECT_EQ(q.background->cloudScrollB, expectedB[call - 1]) << "call " << call;
    }
    for (int call = 9; call <= 256; ++call)
        q.draw();
    EXPECT_EQ(q.background->cloudScrollA, 0);
    EXPECT_EQ(q.background->cloudScrollB, 128);
}

TEST(Background, LayerAStepsOneRowDownWhenItsCounterWraps) {
    QuietBackground q;
    for (int i = 0; i < 65536; ++i)
        q.maps->cloudMapA[i] = static_cast<std::uint8_t>((i * 7) % 16);
    q.background->cloudScrollA = 254;
    q.draw();  // composes counter 254
    q.draw();  // shows 254, composes 255
    q.draw();  // shows 255, composes 0 (the wrap)
    auto shown255 = std::make_unique<BackBuffer>(*q.backBuffer);
    q.draw();  // shows 0
    // At counter 255 layer A starts at map offset 255, so view row 0, column 1 reads byte 256, the
    // byte that row 1, column 0 reads at counter 0. Stopping at 300 columns keeps column + 1
    // inside the view.
    for (int row = 1; row < 20; ++row)
        for (int column = VIEW_LEFT; column < VIEW_LEFT + 300; ++column)
            ASSERT_EQ(q.backBuffer->pixels[row * BACKBUFFER_WIDTH + column],
                      shown255->pixels[(row - 1) * BACKBUFFER_WIDTH + column + 1])
                << row << "," << column;
}

TEST(Background, StarColoursDependOnWhatLiesBeneath) {
    QuietBackground q;
    // Picture bytes under the stars (row 5 of the composed picture, shown at BackBuffer row 5).
    auto beneath = [&](int column, std::uint8_t value) {
        // A draw replaces the composed picture, so this byte has to be written again before the
        // draw that is to show it.
        q.background->composedBackground[5 * VIEW_WIDTH + column] = value;
        return 5 * BACKBUFFER_WIDTH + VIEW_LEFT + column;
    };
    struct Case {
        int star;
        std::uint8_t under;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {0, 0, 32},     // over black: the blue ramp, 32 + layer
        {299, 0, 47},   // layer 15
        {150, 0, 40},   // layer 8
        {0, 5, 9},      // over a cloud: 5 + 0 + 4
        {100, 12, 21},  // layer 5: 12 + 5 + 4
        {0, 27, 31},    // 27 + 4 at most 31
        {299, 27, 31},
    };
    int column = 0;
    for (const Case& c : cases) {
        const int offset = beneath(column, c.under);
        q.background->starField[c.star] = at(offset);
        q.draw();
        EXPECT_EQ(q.backBuffer->pixels[offset], c.expected) << "star " << c.star;
        q.background->starField[c.star] = at(65535);
        column += 10;
    }
}

TEST(Background, TwoStarsOnOnePixelAndStarsInTheMargins) {
    QuietBackground q;
    // A new background holds the flat colour here; black is needed for the first star to take the
    // blue ramp.
    q.background->composedBackground[0] = 0;
    const int shared = VIEW_LEFT;                             // row 0, first visible column
    q.background->starField[20] = at(shared);                 // layer 1, drawn first: 33
    q.background->starField[40] = at(shared);                 // reads 33: at most 31
    q.background->starField[0] = at(3);                       // left margin, colour 10 beneath
    q.background->starField[299] = at(BACKBUFFER_WIDTH - 1);  // right margin, layer 15
    q.draw();
    EXPECT_EQ(q.backBuffer->pixels[shared], 31);
    EXPECT_EQ(q.backBuffer->pixels[3], 14);
    EXPECT_EQ(q.backBuffer->pixels[BACKBUFFER_WIDTH - 1], 29);
}

TEST(Background, StarsPastTheLastRowAreSkippedAndWrapBelowOffsetZero) {
    QuietBackground q;
    // Marks the bytes after the 170 rows of 384 pixels, so that a star drawn there would show.
    for (int o = 65280; o < 65536; ++o)
        q.backBuffer->pixels[o] = 77;
    q.background->starField[0] = at(65280);
    q.background->starField[1] = at(65535) | 0xFFFF;
    q.background->starField[2] = at(65279);  // the last pixel of row 169, in the margin
    q.background->starField[3] = 0;          // moves below offset 0
    q.draw();
    for (int o = 65280; o < 65536; ++o)
        ASSERT_EQ(q.backBuffer->pixels[o], 77) << o;
    EXPECT_EQ(q.backBuffer->pixels[65279], 14);
    // A star that is not drawn moves all the same: star i goes back by i * 512 + 4000.
    EXPECT_EQ(q.background->starField[0], at(65280) - 4000);
    // 0 - 5536 wraps modulo 2 to the 32nd, leaving 65535 in the upper half, so the star comes
    // round to the hidden end of the buffer.
    EXPECT_EQ(q.background->starField[3], 0u - (3 * 512 + 4000));
    EXPECT_EQ(q.background->starField[3] >> 16, 65535u);
    EXPECT_EQ(q.background->starField[299], at(65535) - (299 * 512 + 4000));
}

}  // namespace
