// Where the picture sits in a window and how it is enlarged there when no graphics card does it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/picture_scaler.h"

// Checks the three steps that bring the 320 x 200 picture to a window: choosing its rectangle,
// turning the palette into 32-bit colours and enlarging the pixels into rows that lie a given
// pitch apart. The placement cases are worked out by hand, while the enlarged picture is compared
// with a plain calculation for each pixel.
TEST(PictureScaler, PlacesThePictureForEachMode) {
    struct Case {
        int width, height;
        bool integer;
        PictureRect expected;
        const char* why;
    };
    // The bars share the spare room equally. At 1280 x 720 the 4:3 width is 720 * 4 / 3 = 960,
    // which leaves 320, or 160 a side. At 1920 x 1080 blocks of 5 x 6 would need 1200 rows, so 5 x
    // 5 blocks give 1600 x 1000 with margins of 160 and 40.
    for (const Case& c : {
             Case{960, 720, false, {0, 0, 960, 720}, "the default window is 4:3 already"},
             Case{1280, 720, false, {160, 0, 960, 720}, "a wide window gets bars at the sides"},
             Case{800, 800, false, {0, 100, 800, 600}, "a tall one above and below"},
             Case{960, 720, true, {0, 60, 960, 600}, "below 1600 x 1200: square 3 x 3 blocks"},
             Case{1600, 1200, true, {0, 0, 1600, 1200}, "5 x 6 blocks make 320 x 200 exactly 4:3"},
             Case{1920, 1200, true, {160, 0, 1600, 1200}, "1920 x 1200 holds 5 x 6 blocks"},
             Case{1920, 1080, true, {160, 40, 1600, 1000}, "1080 rows: square 5 x 5 blocks"},
             Case{3200, 2400, true, {0, 0, 3200, 2400}, "twice 5 x 6"},
             Case{330, 250, true, {5, 25, 320, 200}, "one pixel per pixel"},
             Case{300, 180, true, {30, 0, 240, 180}, "too small for whole blocks: the 4:3 fit"},
         }) {
        PictureRect r =
            c.integer ? integerPicture(c.width, c.height) : fitPicture(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.why;
        EXPECT_EQ(r.y, c.expected.y) << c.why;
        EXPECT_EQ(r.width, c.expected.width) << c.why;
        EXPECT_EQ(r.height, c.expected.height) << c.why;
    }
}

TEST(PictureScaler, PaletteBecomesEightBitRgb) {
    std::array<std::uint8_t, 768> dac{};
    // Each colour takes three bytes of 0 to 63 in the order red, green, blue, so colour 1 starts
    // at index 3.
    dac[3] = 63, dac[4] = 32, dac[5] = 1;  // colour 1
    std::uint32_t colours[256];
    expandPalette(dac.data(), colours);
    // The top byte is FF even for black, which makes every colour opaque.
    EXPECT_EQ(colours[0], 0xFF000000u);
    // (v * 255 + 31) / 63: 63 -> 255, 32 -> 130, 1 -> 4.
    EXPECT_EQ(colours[1], 0xFFFF8204u);
}

TEST(PictureScaler, EachScreenPixelTakesTheGamePixelUnderItsCentre) {
    std::vector<std::uint8_t> video(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            video[static_cast<std::size_t>(y * 320 + x)] =
                static_cast<std::uint8_t>((x + 7 * y) & 0xFF);
    std::uint32_t colours[256];
    for (std::uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | i;
    // One scaler serves all the sizes in turn, so anything it keeps from one size must not affect
    // the next.
    PictureScaler scaler;
    for (auto [width, height] : {std::pair{960, 720}, std::pair{320, 200}, std::pair{1600, 1200},
                                 std::pair{333, 251}, std::pair{1280, 960}}) {
        int pitch = width * 4 + 64;  // rows further apart than the picture is wide
        std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch * height), 0xAB);
        scalePicture(scaler, video.data(), colours, width, height, out.data(), pitch);
        // Mismatches are counted so that a bad size gives one failure and not up to 1,920,000.
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(out.data() + y * pitch);
            for (int x = 0; x < width; ++x) {
                // The centre of screen pixel x lies at (x + 0.5) / width of the picture.
                int sx = static_cast<int>((x + 0.5) * 320.0 / width);
                // Blocks may be uneven: at height 720 a game row covers 3.6 screen rows. Row 3
                // gives 3.5 * 200 / 720 = 0.97, still game row 0, and row 4 gives 1.25, so row 0
                // gets four screen rows and row 1 gets three.
                int sy = static_cast<int>((y + 0.5) * 200.0 / height);
                if (row[x] != colours[video[static_cast<std::size_t>(sy * 320 + sx)]]) ++wrong;
            }
            EXPECT_EQ(out[static_cast<std::size_t>(y * pitch + width * 4)], 0xAB)
                << "nothing written past the picture's width";
        }
        EXPECT_EQ(wrong, 0) << width << " x " << height;
    }
    // Whole multiples give whole blocks: at 1600 x 1200 game pixel (1, 1) is the block
    // x 5..9, y 6..11.
    std::vector<std::uint32_t> big(1600 * 1200);
    scalePicture(scaler, video.data(), colours, 1600, 1200, big.data(), 1600 * 4);
    // Covers 3 x 3 game pixels. The buffer starts as zeros, which match no colour, so a pixel left
    // unwritten would show.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(big[static_cast<std::size_t>(y * 1600 + x)],
                      colours[video[static_cast<std::size_t>((y / 6) * 320 + x / 5)]]);
}
