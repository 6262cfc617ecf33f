// A game of wave 1 seen from outside: the built program in the headless host, played by the key
// script combat_story.keys and read through its trace, its screenshots and its data export.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "frame/frame_loop.h"
#include "frame/startup.h"
#include "game/game.h"
#include "generated/power_icons.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "support/run_binary.h"
#include "support/trace_reading.h"
#include "world/power_bar.h"
#include "world/weapons.h"

namespace {

constexpr int STORY_FRAMES = 2127;
constexpr long long ALT_RETRACE = 411;
constexpr long long SPEED_1_5 = 0x18000;
constexpr long long HIGH_SCORE_AT_START = 99999999;

std::string storyKeys() {
    return readFile(std::string(QUORVEN_SOURCE_DIR) + "/tests/e2e/combat_story.keys");
}

struct Story {
    std::string directory;
    std::vector<Json> passes;  // pass k started at retrace k + 1

    const Json& at(long long retrace) const { return passes.at(retrace - 1); }
};

const std::vector<long long> SCREENSHOTS = {410, 420, 1950, 2000};

const Story& story() {
    static const Story run = [] {
        Story s;
        s.directory = makeTempDir();
        writeFile(s.directory + "/story.keys", storyKeys());
        std::vector<std::string> arguments = {
            "--headless", "--frames",   std::to_string(STORY_FRAMES), "--input", "story.keys",
            "--trace",    "trace.jsonl"};
        for (long long r : SCREENSHOTS) {
            arguments.push_back("--screenshot");
            arguments.push_back(std::to_string(r) + ":at" + std::to_string(r) + ".png");
        }
        RunResult result = runQuorven(arguments, s.directory);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        s.passes = readTrace(splitLines(readFile(s.directory + "/trace.jsonl")));
        return s;
    }();
    return run;
}

// The bar as updatePowerBar draws it from the state a pass left behind.
std::vector<std::uint8_t> expectedBar(const Json& pass) {
    std::vector<std::uint8_t> bar(ICON_HEIGHT * 320, 0);
    const long long step =
        HIGHLIGHT_STEPS[pass["highlightPhase"]() / 8];  // the next pass draws with this phase
    for (int i = 0; i < POWER_SLOTS; ++i) {
        const Json& slot = pass["slots"][i];
        const int icon = INITIAL_POWER_SLOTS[i].icons[slot["nextLevel"]()];
        const long long timer = slot["timer"]();
        const bool blank = slot["level"]() != -1 && timer < 700 && (timer & 1) != 0;
        const bool lit = pass["selectedSlot"]() - 1 == i;
        for (int y = 0; y < ICON_HEIGHT; ++y)
            for (int x = 0; x < ICON_WIDTH; ++x) {
                int p = POWER_ICONS[icon * ICON_BYTES + y * ICON_WIDTH + x];
                if (blank) p = 0;
                if (lit && p != 0) p = std::clamp(static_cast<int>(p + step), 64, 71);
                bar[y * 320 + 64 + 32 * i + x] = static_cast<std::uint8_t>(p);
            }
    }
    return bar;
}

std::vector<std::uint8_t> barOnScreen(const PngImage& image) {
    return {image.pixels.begin() + 180 * 320, image.pixels.begin() + 198 * 320};
}

}  // namespace

TEST(CombatStory, EveryKillInWaves1And2Scores33) {
    const Story& s = story();
    int kills = 0, wave1Kills = 0;
    for (std::size_t k = 1; k < s.passes.size(); ++k) {
        const Json& before = s.passes[k - 1];
        const Json& now = s.passes[k];
        if (now["state"]() != 1 || before["state"]() != 1) continue;
        // Wave 1 is cleared at 605 and wave 2 (class 1 as well) follows 71 frames later; the
        // losses after that restart wave 2.
        ASSERT_LE(now["wave"](), 1);
        long long rise = now["score"]() - before["score"]();
        if (rise == 0) continue;
        // Every rise is 33 for each enemy that left the pool in that pass.
        long long gone = static_cast<long long>(before["enemies"].size()) -
                         static_cast<long long>(now["enemies"].size());
        EXPECT_EQ(rise, 33 * gone) << "pass " << k;
        kills += static_cast<int>(gone);
        if (now["wave"]() == 0) wave1Kills += static_cast<int>(gone);
    }
    EXPECT_EQ(wave1Kills, 4);
    EXPECT_EQ(s.at(605)["enemies"].size(), 0u);
    EXPECT_EQ(s.at(676)["wave"](), 1);
    EXPECT_EQ(s.passes.back()["score"](), 33 * kills);
}

TEST(CombatStory, ACapsuleIsDroppedPickedUpAndAltGivesSpeed1Point5) {
    const Story& s = story();
    long long dropped = -1, picked = -1;
    for (std::size_t k = 1; k < s.passes.size() && picked < 0; ++k) {
        const Json& before = s.passes[k - 1];
        const Json& now = s.passes[k];
        if (dropped < 0 && now["capsules"].size() > before["capsules"].size()) {
            dropped = now["retrace"]();
            EXPECT_GT(now["score"](), before["score"]());  // dropped by a kill
        }
        if (now["selectedSlot"]() == 1 && before["selectedSlot"]() == 0) {
            picked = now["retrace"]();
            EXPECT_EQ(now["capsules"].size() + 1, before["capsules"].size());
        }
    }
    ASSERT_GT(dropped, 0);
    ASSERT_GT(picked, dropped);
    EXPECT_LT(picked, ALT_RETRACE);
    EXPECT_EQ(s.at(ALT_RETRACE - 1)["weapons"]["shipSpeed"](), 0x10000);
    EXPECT_EQ(s.at(ALT_RETRACE - 1)["selectedSlot"](), 1);

    const Json& alt = s.at(ALT_RETRACE);
    EXPECT_EQ(alt["weapons"]["shipSpeed"](), SPEED_1_5);
    EXPECT_EQ(alt["selectedSlot"](), 0);
    EXPECT_EQ(alt["slots"][0]["level"](), 0);
    EXPECT_EQ(alt["slots"][0]["nextLevel"](), 1);
    EXPECT_EQ(alt["slots"][0]["timer"](), 33600);
    EXPECT_EQ(s.at(ALT_RETRACE + 1)["slots"][0]["timer"](), 33599);  // the next pass's bar

    // Down from 413 to 432: twenty moves of 1.5 pixels.
    long long y0 = s.at(412)["ship"]["y"]();
    EXPECT_EQ(s.at(432)["ship"]["y"]() - y0, 30);
    EXPECT_EQ(s.at(413)["ship"]["y"]() - y0, 1);  // 1.5: the integer half
}

TEST(CombatStory, ThreeLossesEndTheGameAndSpaceKeepsTheScoreOnTheTitle) {
    const Story& s = story();
    std::vector<long long> lossRetraces;
    for (std::size_t k = 1; k < s.passes.size(); ++k)
        if (s.passes[k]["lives"]() == s.passes[k - 1]["lives"]() - 1) {
            lossRetraces.push_back(s.passes[k]["retrace"]());
            EXPECT_EQ(s.passes[k]["shipState"](), 0);
            EXPECT_TRUE(s.passes[k]["ship"].isNull());
        }
    ASSERT_EQ(lossRetraces.size(), 3u);
    EXPECT_EQ(s.at(lossRetraces[2])["lives"](), 0);
    // The respawn 106 frames after the third loss ends the game.
    EXPECT_EQ(s.at(lossRetraces[2] + 104)["state"](), 1);
    EXPECT_EQ(s.at(lossRetraces[2] + 105)["state"](), 2);

    const Json& gameOver = s.at(1986);
    const Json& title = s.at(1987);  // the pass that saw Space
    EXPECT_EQ(gameOver["state"](), 2);
    EXPECT_EQ(title["state"](), 0);
    EXPECT_EQ(s.passes.back()["state"](), 0);
    EXPECT_EQ(s.passes.back()["score"](), gameOver["score"]());
    EXPECT_GT(gameOver["score"](), 0);
    // Not beaten: the high score stands all game long.
    for (const Json& pass : s.passes)
        EXPECT_EQ(pass["highScore"](), HIGH_SCORE_AT_START);
}

TEST(CombatStory, TheBarOnScreenHighlightedAfterThePickUpThenShowingTheNextSpeed) {
    const Story& s = story();
    for (long long r : SCREENSHOTS) {
        SCOPED_TRACE(r);
        PngImage image;
        ASSERT_TRUE(readIndexedPng(s.directory + "/at" + std::to_string(r) + ".png", image));
        // The picture at the start of retrace r is the one the pass of r - 1 drew, from the
        // state the pass of r - 2 left.
        EXPECT_EQ(barOnScreen(image), expectedBar(s.at(r - 2)));
    }
    EXPECT_EQ(s.at(408)["selectedSlot"](), 1);           // the shot at 410 shows the highlight
    EXPECT_EQ(s.at(418)["slots"][0]["nextLevel"](), 1);  // and the one at 420 icon 2
}

TEST(CombatStory, ExportedIconsAreTheBarsIcons) {
    std::string dir = makeTempDir();
    RunResult run = runQuorven({"--export-data", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string icons = readFile(dir + "/icons.bin");
    ASSERT_EQ(icons.size(), 13u * 432u);
    EXPECT_TRUE(
        std::equal(icons.begin(), icons.end(), POWER_ICONS.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    for (char c : icons) {
        auto p = static_cast<std::uint8_t>(c);
        EXPECT_TRUE(p == 0 || (p >= 64 && p <= 71));
    }
    // Icon 0, the exhausted slot, is mostly empty; every level icon is mostly drawn.
    for (int icon = 0; icon < 13; ++icon) {
        int black = static_cast<int>(
            std::count(icons.begin() + icon * 432, icons.begin() + (icon + 1) * 432, '\0'));
        if (icon == 0) {
            EXPECT_GT(black, 432 * 3 / 4);
        } else {
            EXPECT_LT(black, 432 / 4) << icon;
        }
    }
}

// In process, with a high score the game can beat: at the end of every play frame it follows
// the score once the score is greater, and never moves otherwise.
TEST(CombatStory, TheHighScoreFollowsTheScoreOnceBeaten) {
    HeadlessHost host;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(storyKeys(), host.keys.script, error)) << error.fault;
    host.frames = STORY_FRAMES;
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, &host);
    auto game = std::make_unique<Game>(*machine);
    startUp(*game);
    startMusic(*game);
    constexpr std::uint32_t beatable = 100;
    game->world.counters.highScore = beatable;
    bool beaten = false;
    while (!runFramePass(*game)) {
        const ScoreAndLives& counters = game->world.counters;
        EXPECT_EQ(counters.highScore, std::max(beatable, counters.score));
        beaten = beaten || counters.score > beatable;
    }
    EXPECT_TRUE(beaten);
    EXPECT_GT(game->world.counters.highScore, beatable);
}
