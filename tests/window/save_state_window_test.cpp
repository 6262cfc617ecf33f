// States in the window: a window run loaded from a headless run's state opens in the state's
// video mode and goes on as the headless game that never stopped (its trace and a state it saves
// later are the same), the live sound going on from the loaded chip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

TEST(WindowStates, ALoadedWindowRunGoesOnAsTheHeadlessGame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string script = QUORVEN_SOURCE_DIR "/tests/e2e/combat_story.keys";
    std::string dir = makeTempDir();
    RunResult headless =
        runQuorven({"--headless", "--input", script, "--frames", "500", "--trace", dir + "/h.trace",
                    "--save-state", "300:" + dir + "/300", "--save-state", "450:" + dir + "/450"});
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    RunResult window =
        runQuorven({"--input", script, "--frames", "500", "--load-state", dir + "/300", "--trace",
                    dir + "/w.trace", "--save-state", "450:" + dir + "/w450", "--screenshot",
                    "400:" + dir + "/w.png"});
    ASSERT_EQ(window.exitCode, 0) << window.err;
    std::vector<std::string> whole = splitLines(readFile(dir + "/h.trace"));
    std::vector<std::string> tail = splitLines(readFile(dir + "/w.trace"));
    ASSERT_EQ(tail.size(), 200u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.end() - 200));
    EXPECT_TRUE(readFile(dir + "/w450") == readFile(dir + "/450"));
    PngImage shot;
    EXPECT_TRUE(readIndexedPng(dir + "/w.png", shot));
}

}  // namespace
