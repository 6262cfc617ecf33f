// The frame chooser against display rates: which retraces a display refresh shows, how evenly
// the ones it cannot show are spread, and never a picture before its retrace has started.
#include "host/frame_chooser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/machine.h"

namespace {

constexpr double RETRACE = static_cast<double>(RETRACE_PERIOD_US);  // 70.086 Hz
constexpr std::uint64_t MINUTE = 4205;  // retraces in 60 s: 60 / 0.014268

struct DisplayCase {
    double hz;
    const char* why;
    std::uint64_t leastSkips, mostSkips;  // retraces never shown in a minute
    int leastGap, mostGap;  // retraces from one skipped retrace to the next (0: none skipped)
};

// For each retrace of a minute, whether some refresh of a display at `hz` shows it.
std::vector<bool> shownOver(double hz, double phaseUs) {
    RefreshClock clock{1e6 / hz, phaseUs};
    std::vector<bool> shown;
    for (std::uint64_t k = 1; k <= MINUTE; ++k)
        shown.push_back(retraceShown(clock, k, RETRACE));
    return shown;
}

}  // namespace

TEST(FrameChooser, EachRefreshShowsTheNewestStartedRetrace) {
    for (double hz : {60.0, 59.94, 70.0, 75.0, 120.0, 144.0}) {
        for (int j = 1; j < 2000; ++j) {
            double refresh = j * 1e6 / hz + 333.0;
            std::uint64_t k = chooseFrame(refresh, RETRACE);
            EXPECT_LE(static_cast<double>(k) * RETRACE, refresh) << hz << " Hz, refresh " << j;
            EXPECT_GT(static_cast<double>(k + 1) * RETRACE, refresh) << hz << " Hz, refresh " << j;
        }
    }
    EXPECT_EQ(chooseFrame(14267.0, RETRACE), 0u) << "retrace 1 has not started";
    EXPECT_EQ(chooseFrame(14268.0, RETRACE), 1u) << "retrace 1 starts then";
}

TEST(FrameChooser, TheFramesADisplayCannotShowAreSpreadEvenly) {
    // 70.087 - hz retraces a second are not shown where the display is slower; from 70.086 Hz up,
    // every one is (and a few twice).
    const DisplayCase cases[] = {
        {60.0, "10.086 a second: one in seven, never two in a row", 605, 606, 6, 7},
        {59.94, "10.146 a second, the NTSC rate", 608, 610, 6, 7},
        {70.0, "0.087 a second: one in 806.5, every 11.5 s", 5, 6, 806, 807},
        {75.0, "faster than the game: every frame", 0, 0, 0, 0},
        {120.0, "every frame, most twice", 0, 0, 0, 0},
        {144.0, "every frame, some three times", 0, 0, 0, 0},
    };
    for (const DisplayCase& c : cases) {
        for (double phase : {0.0, 4321.0, 9000.5}) {
            std::vector<bool> shown = shownOver(c.hz, phase);
            std::uint64_t skips = 0;
            int gapLeast = 1 << 30, gapMost = 0;
            std::ptrdiff_t last = -1;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                if (shown[k]) continue;
                ++skips;
                if (last >= 0) {
                    int gap = static_cast<int>(static_cast<std::ptrdiff_t>(k) - last);
                    gapLeast = std::min(gapLeast, gap);
                    gapMost = std::max(gapMost, gap);
                }
                last = static_cast<std::ptrdiff_t>(k);
            }
            EXPECT_GE(skips, c.leastSkips) << c.hz << " Hz: " << c.why;
            EXPECT_LE(skips, c.mostSkips) << c.hz << " Hz: " << c.why;
            if (c.mostGap == 0) continue;
            EXPECT_EQ(gapLeast, c.leastGap) << c.hz << " Hz: " << c.why;
            EXPECT_EQ(gapMost, c.mostGap) << c.hz << " Hz: " << c.why;
        }
    }
}

TEST(FrameChooser, ShownRetracesAreExactlyTheOnesTheRefreshesChoose) {
    // Presenting the retraces it says are shown puts on screen, refresh by refresh, what
    // chooseFrame picks: one present for every refresh of a 60 Hz display, none wasted.
    RefreshClock clock = refreshClockOf(60);
    std::vector<std::uint64_t> presented, chosen;
    for (std::uint64_t k = 1; k <= MINUTE; ++k)
        if (retraceShown(clock, k, RETRACE)) presented.push_back(k);
    for (int j = 1; j * clock.periodUs < static_cast<double>(MINUTE + 1) * RETRACE; ++j)
        chosen.push_back(chooseFrame(j * clock.periodUs, RETRACE));
    EXPECT_EQ(presented, chosen);
    EXPECT_EQ(presented.size(), 3600u);
}

TEST(FrameChooser, AutoIsExactAt70HzOrAnUnknownRate) {
    struct {
        Presentation asked;
        int hz;
        Presentation expected;
    } cases[] = {
        {Presentation::AUTO, 0, Presentation::EXACT},
        {Presentation::AUTO, 70, Presentation::EXACT},
        {Presentation::AUTO, 60, Presentation::VSYNC},
        {Presentation::AUTO, 59, Presentation::VSYNC},
        {Presentation::AUTO, 75, Presentation::VSYNC},
        {Presentation::AUTO, 144, Presentation::VSYNC},
        {Presentation::EXACT, 60, Presentation::EXACT},
        {Presentation::VSYNC, 70, Presentation::VSYNC},
        {Presentation::VSYNC, 0, Presentation::VSYNC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvePresentation(c.asked, c.hz), c.expected) << c.hz << " Hz";
    EXPECT_DOUBLE_EQ(refreshClockOf(0).periodUs, 1e6 / 60) << "an unknown rate is taken as 60 Hz";
    Presentation named = Presentation::AUTO;
    EXPECT_TRUE(presentationNamed("exact", named));
    EXPECT_EQ(named, Presentation::EXACT);
    EXPECT_FALSE(presentationNamed("Exact", named));
}
