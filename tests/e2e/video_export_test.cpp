// The sprite art and background as seen from outside: the exported files and the title screen.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "generated/palette.h"
#include "support/run_binary.h"
#include "video/sprites.h"

namespace {

TEST(VideoExport, WritesTheSpriteBankItsSheetAndItsBoxes) {
    const std::string dir = makeTempDir();
    const RunResult run = runQuorven({"--export-data", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string bank = readFile(dir + "/sprites.bin");
    ASSERT_EQ(bank.size(), 61440u);
    // The length is passed explicitly so that a zero byte in the bank does not end the string
    // early.
    EXPECT_EQ(bank, std::string(reinterpret_cast<const char*>(spriteBank()), 61440));
    EXPECT_EQ(readFile(dir + "/palette.bin"),
              std::string(reinterpret_cast<const char*>(GAME_PALETTE.data()), 768));

    PngImage sheet;
    ASSERT_TRUE(readIndexedPng(dir + "/sprites.png", sheet));
    ASSERT_EQ(sheet.width, 320);
    ASSERT_EQ(sheet.height, 192);
    for (int f = 0; f < SPRITE_FRAMES; ++f)
        for (int i = 0; i < SPRITE_BYTES; ++i) {
            // Frames lie ten to a row, each 32 wide and 24 high. Byte 70 of frame 13 lands at x =
            // 3 * 32 + 6 = 102 and y = 24 + 2 = 26.
            const int x = (f % 10) * 32 + i % 32;
            const int y = (f / 10) * 24 + i / 32;
            // char may be signed, so without the cast a colour index of 128 or more could turn
            // negative and never equal the pixel.
            ASSERT_EQ(sheet.pixels[y * 320 + x], static_cast<std::uint8_t>(bank[f * 768 + i]))
                << "frame " << f;
        }
    EXPECT_EQ(sheet.palette[140 * 3], 255);  // 63 in the DAC

    const std::vector<std::string> lines = splitLines(readFile(dir + "/boxes.txt"));
    ASSERT_EQ(lines.size(), 80u);
    SpriteBoxes boxes;
    computeSpriteBoxes(boxes, spriteBank());
    EXPECT_EQ(lines[0], "0 0 0 0");
    for (int f = 0; f < SPRITE_FRAMES; ++f) {
        std::istringstream in(lines[f]);
        // Fields missing from the end of a short line stay at -1 and so cannot pass for a real 0.
        int left = -1, top = -1, spanX = -1, spanY = -1;
        in >> left >> top >> spanX >> spanY;
        EXPECT_EQ(left, boxes[f].left) << f;
        EXPECT_EQ(top, boxes[f].top) << f;
        EXPECT_EQ(spanX, boxes[f].spanX) << f;
        EXPECT_EQ(spanY, boxes[f].spanY) << f;
        // The sum is the last column the box reaches, so 31 is the limit in a frame 32 wide, and
        // 23 likewise for 24 rows.
        EXPECT_LE(left + spanX, 31);
        EXPECT_LE(top + spanY, 23);
    }
}

TEST(VideoExport, TitleShowsMovingClouds) {
    const std::string dir = makeTempDir();
    // No key script is given, so nothing starts a game, and 520 frames outlast the later
    // screenshot.
    const RunResult run = runQuorven(
        {"--headless", "--frames", "520", "--screenshot", "200:a.png", "--screenshot", "500:b.png"},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    PngImage a, b;
    ASSERT_TRUE(readIndexedPng(dir + "/a.png", a));
    ASSERT_TRUE(readIndexedPng(dir + "/b.png", b));
    for (const PngImage* shot : {&a, &b}) {
        std::set<int> cloudShades;
        for (int row = 8; row < 178; ++row)
            for (int column = 0; column < 320; ++column) {
                const int p = shot->pixels[row * 320 + column];
                if (p <= 30) cloudShades.insert(p);
            }
        EXPECT_GE(cloudShades.size(), 20u);  // two layers of densities 0..15 add up to 0..30
    }
    // Enough shades alone would also pass for a still picture; the two shots, 300 apart, must
    // differ to show movement.
    EXPECT_NE(a.pixels, b.pixels);
}

}  // namespace
