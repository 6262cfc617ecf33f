// The screens as seen from outside: the exported fonts and texts, the status line of the first
// frames, the shimmering credits of the title, the get-ready banner of a new game, and the end of
// a game with the last lives digit and the game-over line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/big_text.h"
#include "screens/status_line.h"
#include "support/run_binary.h"
#include "support/screen_reading.h"

namespace {

struct Pass {
    int frame = 0;
    int retrace = 0;
    int state = 0;
    int colourPhase = 0;  // after the pass's own step
    int lives = 0;
};

int field(const std::string& line, const std::string& key) {
    std::size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 3));
}

std::vector<Pass> readTrace(const std::string& path) {
    std::vector<Pass> passes;
    for (const std::string& line : splitLines(readFile(path)))
        passes.push_back({field(line, "frame"), field(line, "retrace"), field(line, "state"),
                          field(line, "colourPhase"), field(line, "lives")});
    return passes;
}

// The screenshot at retrace R shows what the pass at retrace R - 2 composed (presented by the
// pass at R - 1); that pass drew with the phase before its own step.
int phaseShownAt(const std::vector<Pass>& passes, int retrace) {
    for (const Pass& pass : passes)
        if (pass.retrace == retrace - 2) return (pass.colourPhase + 59) % 60;
    ADD_FAILURE() << "no pass at retrace " << retrace - 2;
    return 0;
}

// The status strip of a screenshot read back as text.
std::string statusText(const PngImage& screen) {
    return readStatusLine(screen.pixels.data());
}

// Every ink pixel of the line's characters shows BigTextColours[offset + i + phase] on the
// screen, at screen row 8 + topRow and column 16 i.
void expectBigLine(const PngImage& screen, const std::string& text, int topRow, int offset,
                   int phase) {
    ASSERT_EQ(text.size(), 20u);
    for (int i = 0; i < BIG_LINE_LENGTH; ++i) {
        const std::uint8_t colour = BigTextColours[offset + i + phase];
        const std::uint8_t* glyph = &BigFont[(text[i] - ' ') * BIG_GLYPH_BYTES];
        int wrong = 0, inked = 0;
        for (int y = 0; y < BIG_GLYPH_SIZE; ++y)
            for (int x = 0; x < BIG_GLYPH_SIZE; ++x) {
                if (!glyph[y * BIG_GLYPH_SIZE + x]) continue;
                ++inked;
                wrong += screen.pixels[(8 + topRow + y) * 320 + 16 * i + x] != colour;
            }
        EXPECT_EQ(wrong, 0) << "'" << text[i] << "' (character " << i << " of \"" << text
                            << "\") should be colour " << int(colour) << " at phase " << phase
                            << "; " << wrong << " of " << inked << " ink pixels differ";
    }
}

PngImage screenshot(const std::string& path) {
    PngImage image;
    EXPECT_TRUE(readIndexedPng(path, image)) << path;
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    if (image.pixels.size() != 320u * 200u) image.pixels.assign(320 * 200, 0);
    return image;
}

void expectCreditsPage(const PngImage& screen, int phase) {
    expectBigLine(screen, "   Q U O R V E N    ", 10, 0, phase);
    expectBigLine(screen, "  CODE:             ", 40, 2, phase);
    expectBigLine(screen, "ZED MORA            ", 56, 4, phase);
    expectBigLine(screen, "          GRAPHICS: ", 70, 6, phase);
    expectBigLine(screen, "         PALE HERMIT", 86, 8, phase);
    expectBigLine(screen, " MUSIC:             ", 100, 10, phase);
    expectBigLine(screen, "OLD MOSS            ", 116, 12, phase);
    expectBigLine(screen, " PRESS CTRL TO PLAY ", 140, 14, phase);
}

TEST(ScreensExport, WritesBothFontsAndTheTwelveTexts) {
    const std::string dir = makeTempDir();
    const RunResult run = runQuorven({"--export-data", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string small = readFile(dir + "/smallfont.bin");
    const std::string big = readFile(dir + "/bigfont.bin");
    ASSERT_EQ(small.size(), 354u);
    ASSERT_EQ(big.size(), 15104u);
    EXPECT_EQ(small, std::string(SmallFont.begin(), SmallFont.end()));
    EXPECT_EQ(big, std::string(BigFont.begin(), BigFont.end()));
    EXPECT_EQ(small.substr(0, 6), std::string(6, '\0')) << "glyph 0 is blank";
    EXPECT_EQ(big.substr(0, 256), std::string(256, '\0')) << "the space is clear";

    const std::string texts = readFile(dir + "/texts.txt");
    const std::vector<std::string> lines = splitLines(texts);
    ASSERT_EQ(lines.size(), 12u) << texts;
    EXPECT_EQ(lines[0], "HISCORE");
    const char* big20[] = {"   Q U O R V E N    ", "  CODE:             ", "ZED MORA            ",
                           "          GRAPHICS: ", "         PALE HERMIT", " MUSIC:             ",
                           "OLD MOSS            "};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(lines[1 + n], big20[n]) << "credits " << n + 1;
    EXPECT_EQ(lines[8], " PRESS CTRL TO PLAY ");
    EXPECT_EQ(lines[9], "     GAME  OVER     ");
    EXPECT_EQ(lines[10], "     GET  READY     ");
    EXPECT_EQ(lines[11], "      LIVES:        ");
}

TEST(TitleScreen, StatusLineThenShimmeringCreditsOverTheBackground) {
    const std::string dir = makeTempDir();
    const RunResult run =
        runQuorven({"--headless", "--frames", "70", "--trace", "t.jsonl", "--screenshot",
                    "2:first.png", "--screenshot", "3:second.png", "--screenshot", "20:a.png",
                    "--screenshot", "22:b.png", "--screenshot", "63:wrap.png"},
                   dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Pass> passes = readTrace(dir + "/t.jsonl");
    ASSERT_GE(passes.size(), 62u);
    ASSERT_EQ(passes[0].retrace, 1) << "the screenshot at 2 shows the first pass";

    EXPECT_EQ(statusText(screenshot(dir + "/first.png")),
              "                 HISCORE                ");
    EXPECT_EQ(statusText(screenshot(dir + "/second.png")),
              "   000000000     HISCORE    099999999   ");

    // Two retraces apart the page stands still and its colours move on by two steps.
    const int phaseA = phaseShownAt(passes, 20), phaseB = phaseShownAt(passes, 22);
    EXPECT_EQ(phaseB, phaseA + 2);
    expectCreditsPage(screenshot(dir + "/a.png"), phaseA);
    expectCreditsPage(screenshot(dir + "/b.png"), phaseB);
    EXPECT_EQ(phaseShownAt(passes, 63), 0) << "the phase has wrapped";
    expectCreditsPage(screenshot(dir + "/wrap.png"), 0);
}

TEST(GameScreens, GetReadyWithThreeLivesThenTheLastDigitZeroAndGameOver) {
    // An idle ship is shot down three times; find when the game ends, then look at it.
    const std::string dir = makeTempDir();
    writeFile(dir + "/keys.txt", "10 +ctrl\n11 -ctrl\n");
    RunResult run = runQuorven(
        {"--headless", "--frames", "6000", "--input", "keys.txt", "--trace", "t.jsonl"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Pass> passes = readTrace(dir + "/t.jsonl");
    int endRetrace = 0;
    for (const Pass& pass : passes)
        if (pass.state == 2 && endRetrace == 0) endRetrace = pass.retrace;
    ASSERT_GT(endRetrace, 0) << "the idle game did not end";

    const int frames = endRetrace + 10;
    run = runQuorven({"--headless", "--frames", std::to_string(frames), "--input", "keys.txt",
                      "--trace", "t.jsonl", "--screenshot", "14:ready.png", "--screenshot",
                      std::to_string(endRetrace + 2) + ":last.png", "--screenshot",
                      std::to_string(endRetrace + 3) + ":over.png"},
                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    passes = readTrace(dir + "/t.jsonl");

    PngImage ready = screenshot(dir + "/ready.png");
    const int readyPhase = phaseShownAt(passes, 14);
    expectBigLine(ready, "     GET  READY     ", 70, 0, readyPhase);
    expectBigLine(ready, "      LIVES: 3      ", 86, 5, readyPhase);

    // The play frame that ends the game draws the banner once more, with 0 lives.
    PngImage last = screenshot(dir + "/last.png");
    const int lastPhase = phaseShownAt(passes, endRetrace + 2);
    expectBigLine(last, "     GET  READY     ", 70, 0, lastPhase);
    expectBigLine(last, "      LIVES: 0      ", 86, 5, lastPhase);

    expectBigLine(screenshot(dir + "/over.png"), "     GAME  OVER     ", 70, 0,
                  phaseShownAt(passes, endRetrace + 3));
}

}  // namespace
