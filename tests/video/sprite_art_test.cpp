// Properties of the built sprite art and its palette that the drawing rules rely on.
#include <gtest/gtest.h>

#include "generated/palette.h"
#include "video/sprites.h"

namespace {

// Counts the pixels that are not 0, the transparent value. Frames lie one after another in the
// bank, so frame 2 starts at byte 2 * 768 = 1536.
int opaqueCount(int frame) {
    int count = 0;
    for (int i = 0; i < SPRITE_BYTES; ++i)
        count += spriteBank()[frame * SPRITE_BYTES + i] != 0;
    return count;
}

TEST(SpriteArt, FrameZeroIsEmptyAndEveryOtherFrameHasPixels) {
    EXPECT_EQ(opaqueCount(0), 0);
    for (int f = 1; f < SPRITE_FRAMES; ++f)
        EXPECT_GT(opaqueCount(f), 0) << "frame " << f;
}

TEST(SpriteArt, UsesOnlyTheArtColoursOfThePalette) {
    // 1..63 belong to the clouds, stars and status line, 72..76 and 108..127 are unused.
    for (int i = 0; i < SPRITE_FRAMES * SPRITE_BYTES; ++i) {
        const int v = spriteBank()[i];
        const bool art = v == 0 || (v >= 64 && v <= 71) || (v >= 77 && v <= 107) || v >= 128;
        // Stops at the first wrong pixel instead of reporting a whole frame. Index 1600, for
        // example, is named as frame 2, pixel 64.
        ASSERT_TRUE(art) << "frame " << i / SPRITE_BYTES << " pixel " << i % SPRITE_BYTES
                         << " uses colour " << v;
    }
}

TEST(SpriteArt, ExplosionFadesToNearlyNothing) {
    int largest = 0;
    for (int f = 31; f <= 38; ++f)
        largest = std::max(largest, opaqueCount(f));
    // The last frame must have less than an eighth of the pixels of the fullest one: with 400
    // there, at most 49 here.
    EXPECT_LT(opaqueCount(39) * 8, largest);
    EXPECT_LT(opaqueCount(31), largest);  // it starts as a small flash
}

TEST(SpriteArt, PaletteKeepsTheStatedArtColours) {
    auto rgb = [](int i) {
        return std::array<int, 3>{GAME_PALETTE[i * 3], GAME_PALETTE[i * 3 + 1],
                                  GAME_PALETTE[i * 3 + 2]};
    };
    EXPECT_EQ(rgb(140), (std::array<int, 3>{63, 1, 1}));
    EXPECT_EQ(rgb(255), (std::array<int, 3>{63, 0, 0}));
    EXPECT_EQ(rgb(162), (std::array<int, 3>{5, 5, 5}));
    EXPECT_EQ(rgb(169), (std::array<int, 3>{50, 50, 50}));
    // Seven steps lead from 5 to 50, about 6.4 on average, hence the range 5 to 7. The loop ends
    // at 168 because it reads the entry after i.
    for (int i = 162; i < 169; ++i) {
        const auto [r, g, b] = rgb(i);
        const int step = rgb(i + 1)[0] - r;
        EXPECT_TRUE(r == g && g == b && step >= 5 && step <= 7) << "grey " << i;
    }
}

}  // namespace
