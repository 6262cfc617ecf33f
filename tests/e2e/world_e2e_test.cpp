// The ship and the waves seen from outside: the built program in the headless host, driven by a
// key script and read through its trace and its data export.
#include <gtest/gtest.h>

#include <cstring>

#include "support/run_binary.h"
#include "support/trace_reading.h"
#include "world/paths.h"
#include "world/waves.h"

namespace {

struct Playthrough {
    std::vector<Json> passes;
    std::string directory;
};

Playthrough play(const std::string& keys, int frames) {
    Playthrough run;
    run.directory = makeTempDir();
    writeFile(run.directory + "/keys.txt", keys);
    RunResult result = runQuorven({"--headless", "--frames", std::to_string(frames), "--input",
                                   "keys.txt", "--trace", "trace.jsonl"},
                                  run.directory);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    run.passes = readTrace(splitLines(readFile(run.directory + "/trace.jsonl")));
    return run;
}

// The pass that started at the retrace.
const Json& at(const Playthrough& run, long long retrace) {
    for (const Json& pass : run.passes)
        if (pass["retrace"]() == retrace) return pass;
    throw std::runtime_error("no pass at retrace " + std::to_string(retrace));
}

std::pair<long long, long long> shipAt(const Json& pass) {
    return {pass["ship"]["x"](), pass["ship"]["y"]()};
}

// Ctrl on the title at retrace 3: the game starts in that pass.
const std::string START = "3 +ctrl\n4 -ctrl\n";

}  // namespace

TEST(WorldFromOutside, TheShipGlidesInThenSteersWithinItsBoundsAndWave2Follows71FramesLater) {
    // Down to the bottom bound, left to the left bound, a pause, right to the right bound, then
    // both keys of each pair together: a course that stays clear of waves 1 and 2.
    Playthrough run = play(START +
                               "56 +down\n130 -down\n130 +left\n210 -left\n210 +space\n230 -space\n"
                               "240 +right\n540 -right\n545 +up\n545 +down\n550 -up\n550 -down\n"
                               "555 +left\n555 +right\n560 -left\n560 -right\n",
                           720);
    const Json& start = at(run, 3);
    EXPECT_EQ(start["state"](), 1);
    EXPECT_EQ(start["lives"](), 3);
    EXPECT_EQ(start["shipState"](), 2);
    EXPECT_EQ(start["wave"](), 0);
    EXPECT_EQ(shipAt(start), std::make_pair(0LL, 80LL));
    ASSERT_EQ(start["enemies"].size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const Json& e = start["enemies"][i];
        EXPECT_EQ(e["x"](), 400);
        EXPECT_EQ(e["y"](), 73);
        EXPECT_EQ(e["delay"](), 40 + 8 * static_cast<long long>(i));
    }

    // The glide: 2 pixels a frame for 51 frames while nothing else moves.
    for (long long frame = 1; frame <= 51; ++frame) {
        const Json& pass = at(run, 3 + frame);
        EXPECT_EQ(shipAt(pass), std::make_pair(2 * frame, 80LL)) << frame;
        EXPECT_EQ(pass["shipState"](), frame < 51 ? 2 : 1) << frame;
        EXPECT_EQ(pass["enemies"][0]["delay"](), 40);
        EXPECT_EQ(pass["enemies"][9]["x"](), 400);
    }
    EXPECT_EQ(at(run, 55)["enemies"][0]["delay"](), 39);

    // Speed 1.0 and the bounds.
    EXPECT_EQ(shipAt(at(run, 56)), std::make_pair(102LL, 81LL));
    EXPECT_EQ(shipAt(at(run, 118)), std::make_pair(102LL, 143LL));
    EXPECT_EQ(shipAt(at(run, 129)), std::make_pair(102LL, 143LL));
    EXPECT_EQ(shipAt(at(run, 197)), std::make_pair(34LL, 143LL));
    EXPECT_EQ(shipAt(at(run, 209)), std::make_pair(34LL, 143LL));
    EXPECT_EQ(shipAt(at(run, 523)), std::make_pair(318LL, 143LL));
    EXPECT_EQ(shipAt(at(run, 539)), std::make_pair(318LL, 143LL));
    for (long long retrace = 545; retrace < 560; ++retrace)
        EXPECT_EQ(shipAt(at(run, retrace)), std::make_pair(318LL, 143LL)) << retrace;

    // Space held from retrace 210 to 230 holds the pass of retrace 210 until the release.
    for (std::size_t i = 0; i + 1 < run.passes.size(); ++i) {
        long long gap = run.passes[i + 1]["retrace"]() - run.passes[i]["retrace"]();
        long long retrace = run.passes[i]["retrace"]();
        if (retrace < 600) {
            EXPECT_EQ(gap, retrace == 210 ? 21 : 1) << retrace;
        }
    }

    // The first enemy flies path 1 one point per frame from the end of its delay.
    const PathPoint* path1 = pathPoints() + PATH_TABLE[1];
    long long moving = 0;
    for (const Json& pass : run.passes) {
        if (pass["retrace"]() < 55 || moving == 382) continue;
        const Json& enemy = pass["enemies"][0];
        if (enemy["delay"]() > 0) continue;
        EXPECT_EQ(enemy["x"](), 400 + path1[moving].x) << pass["retrace"]();
        EXPECT_EQ(enemy["y"](), 73 + path1[moving].y) << pass["retrace"]();
        ++moving;
    }
    EXPECT_EQ(moving, 382) << "the whole path, point 0 first";

    // The pool empties as the last enemy leaves; wave 2 comes 71 frames later.
    std::size_t empty = 0;
    for (std::size_t i = 60; i < run.passes.size() && empty == 0; ++i)
        if (run.passes[i]["enemies"].size() == 0) empty = i;
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(run.passes[empty]["lives"](), 3) << "the course stayed clear";
    EXPECT_EQ(run.passes[empty]["waveActive"](), 0);
    EXPECT_EQ(run.passes[empty]["waveCountdown"](), 70);
    for (std::size_t i = empty; i < empty + 71; ++i) {
        EXPECT_EQ(run.passes[i]["wave"](), 0);
        EXPECT_EQ(run.passes[i]["enemies"].size(), 0u);
    }
    const Json& wave2 = run.passes[empty + 71];
    EXPECT_EQ(wave2["wave"](), 1);
    EXPECT_EQ(wave2["waveActive"](), 1);
    ASSERT_EQ(wave2["enemies"].size(), 10u);
    EXPECT_EQ(wave2["enemies"][0]["x"](), 400);
    EXPECT_EQ(wave2["enemies"][0]["y"](), 0);
    EXPECT_EQ(wave2["enemies"][9]["delay"](), 72);
}

TEST(WorldFromOutside, TheShipStopsAtRow3GoingUp) {
    Playthrough run = play(START + "56 +up\n", 150);
    EXPECT_EQ(shipAt(at(run, 56)), std::make_pair(102LL, 79LL));
    EXPECT_EQ(shipAt(at(run, 131)), std::make_pair(102LL, 4LL));
    for (long long retrace = 132; retrace < 150; ++retrace)
        EXPECT_EQ(shipAt(at(run, retrace)), std::make_pair(102LL, 3LL)) << retrace;
}

TEST(WorldFromOutside, EachDestructionRestartsTheWave106FramesLaterAndTheThirdEndsTheGame) {
    // Left alone, the ship is destroyed again and again.
    Playthrough run = play(START, 1500);
    int destructions = 0;
    for (std::size_t i = 1; i < run.passes.size(); ++i) {
        const Json& pass = run.passes[i];
        if (!(run.passes[i - 1]["shipState"]() != 0 && pass["shipState"]() == 0)) continue;
        ++destructions;
        EXPECT_TRUE(pass["ship"].isNull());
        EXPECT_EQ(pass["lives"](), 3 - destructions);
        EXPECT_EQ(pass["respawnCountdown"](), 104) << "counted in the frame of the destruction";
        ASSERT_LT(i + 105, run.passes.size());
        for (std::size_t k = i; k < i + 105; ++k)
            EXPECT_EQ(run.passes[k]["shipState"](), 0);
        const Json& respawn = run.passes[i + 105];
        EXPECT_EQ(respawn["shipState"](), 2);
        EXPECT_EQ(shipAt(respawn), std::make_pair(0LL, 80LL));
        EXPECT_EQ(respawn["wave"](), 0);
        ASSERT_EQ(respawn["enemies"].size(), 10u);
        EXPECT_EQ(respawn["enemies"][0]["x"](), 400);
        EXPECT_EQ(respawn["enemies"][0]["delay"](), 40);
        EXPECT_EQ(respawn["state"](), destructions == 3 ? 2 : 1);
        if (destructions == 3) {
            EXPECT_EQ(run.passes[i + 104]["state"](), 1);
            EXPECT_EQ(run.passes[i + 106]["state"](), 2);
            break;
        }
    }
    EXPECT_EQ(destructions, 3);
}

TEST(WorldFromOutside, ExportsThePathsAndTheWaveScript) {
    std::string dir = makeTempDir();
    RunResult run = runQuorven({"--export-data", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string paths = readFile(dir + "/paths.bin");
    ASSERT_EQ(paths.size(), 7016u);
    EXPECT_EQ(std::memcmp(paths.data(), pathPointBytes(), paths.size()), 0);
    // Point 137 of path 0 is (-301, 0): bytes D3 FE 00 00.
    EXPECT_EQ(static_cast<unsigned char>(paths[137 * 4]), 0xD3);
    EXPECT_EQ(static_cast<unsigned char>(paths[137 * 4 + 1]), 0xFE);
    std::string waves = readFile(dir + "/waves.bin");
    ASSERT_EQ(waves.size(), waveScriptSize());
    EXPECT_EQ(std::memcmp(waves.data(), waveScript(), waves.size()), 0);
    EXPECT_EQ(static_cast<unsigned char>(waves[waves.size() - 2]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(waves[waves.size() - 1]), 0xFF);
}
