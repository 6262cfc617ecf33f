// The recorded games of tests/replays/ as regression tests: each key script is replayed through
// the built program, a few facts of its trace are checked (the deaths, a pause, the power-ups,
// the wave reached), then the digests of its trace, its WAV and its final screenshot are
// compared with the ones stored beside it. A change that alters the game shows up here; when it
// is meant to, record the digests again (tests/replays/README.md) and say why in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/digest.h"
#include "support/run_binary.h"
#include "support/trace_reading.h"

namespace {

const std::string REPLAYS = QUORVEN_SOURCE_DIR "/tests/replays";

// What a replay's trace shows, gathered pass by pass.
struct Facts {
    int deaths = 0;       // passes at which the lives went down during play
    int gameOvers = 0;    // passes that entered the game-over state from play
    int pauses = 0;       // passes that began 100 or more retraces after the pass before
    int highestWave = 0;  // the wave script index reached in play (0..10, 11 = the end)
    int mainLevel = 0;    // the highest of each weapon level seen
    int sideLevel = 0;
    int homingLevel = 0;
    int shieldLevel = 0;
    int speedLevel = -1;              // the speed slot's highest active level
    bool specialHighlighted = false;  // slot 4 (the special) highlighted at some pass
    long long lastRetrace = 0;
};

Facts gatherFacts(const std::string& trace) {
    Facts facts;
    std::istringstream lines(trace);
    long long previousRetrace = 0, previousLives = -1, previousState = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        Json pass = JsonReader(line).read();
        long long retrace = pass["retrace"](), state = pass["state"](), lives = pass["lives"]();
        if (previousRetrace != 0 && retrace - previousRetrace >= 100) ++facts.pauses;
        if (state == 1 && previousState == 1 && lives < previousLives) ++facts.deaths;
        if (state == 2 && previousState == 1) ++facts.gameOvers;
        if (state == 1) facts.highestWave = std::max<int>(facts.highestWave, pass["wave"]());
        const Json& weapons = pass["weapons"];
        facts.mainLevel = std::max<int>(facts.mainLevel, weapons["mainLevel"]());
        facts.sideLevel = std::max<int>(facts.sideLevel, weapons["sideLevel"]());
        facts.homingLevel = std::max<int>(facts.homingLevel, weapons["homingLevel"]());
        facts.shieldLevel = std::max<int>(facts.shieldLevel, weapons["shieldLevel"]());
        facts.speedLevel = std::max<int>(facts.speedLevel, pass["slots"][0]["level"]());
        if (pass["selectedSlot"]() == 4) facts.specialHighlighted = true;
        previousRetrace = retrace;
        previousLives = lives;
        previousState = state;
        facts.lastRetrace = retrace;
    }
    return facts;
}

struct Replay {
    const char* name;
    std::uint64_t frames;                      // the run's --frames
    std::function<void(const Facts&)> expect;  // what its trace must show
};

void PrintTo(const Replay& replay, std::ostream* out) {
    *out << replay.name;
}

// Between them the games lose lives and end, pause, take every power-up and reach a late wave.
const Replay REPLAYS_TO_RUN[] = {
    {"opening", 14700,
     [](const Facts& f) {
         EXPECT_GE(f.deaths, 3);
         EXPECT_GE(f.gameOvers, 1);
         EXPECT_EQ(f.pauses, 2);
         EXPECT_GE(f.speedLevel, 0) << "the speed taken";
         EXPECT_EQ(f.mainLevel, 2) << "the main gun taken twice";
         EXPECT_GE(f.highestWave, 4);
     }},
    {"arsenal", 16800,
     [](const Facts& f) {
         EXPECT_GE(f.deaths, 2);
         EXPECT_EQ(f.pauses, 1);
         EXPECT_GE(f.speedLevel, 0);
         EXPECT_GE(f.mainLevel, 1);
         EXPECT_GE(f.sideLevel, 1);
         EXPECT_EQ(f.homingLevel, 1);
         EXPECT_EQ(f.shieldLevel, 1);
         EXPECT_TRUE(f.specialHighlighted);
         EXPECT_EQ(f.highestWave, 9) << "the tenth wave";
     }},
    {"long_game", 21000,
     [](const Facts& f) {
         EXPECT_GE(f.deaths, 3);
         EXPECT_EQ(f.pauses, 1);
         EXPECT_EQ(f.sideLevel, 2) << "the side gun at its last level";
         EXPECT_EQ(f.homingLevel, 1);
         EXPECT_EQ(f.shieldLevel, 1);
         EXPECT_GE(f.highestWave, 7);
     }},
};

// "key digest" lines of a digest file; '#' starts a comment.
std::map<std::string, std::string> readDigests(const std::string& text) {
    std::map<std::string, std::string> digests;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, value;
        if (words >> key >> value) digests[key] = value;
    }
    return digests;
}

std::string screenshotDigest(const std::string& path) {
    PngImage image;
    if (!readIndexedPng(path, image)) return "not an indexed PNG";
    std::string bytes(image.palette.begin(), image.palette.end());
    bytes.append(image.pixels.begin(), image.pixels.end());
    return digestText(fnv1a(bytes));
}

bool recording() {
    const char* text = std::getenv("QUORVEN_RECORD_REPLAYS");
    return text != nullptr && std::string(text) == "1";
}

class ReplayTest : public ::testing::TestWithParam<Replay> {};

TEST_P(ReplayTest, ShowsItsStoryThenMatchesItsDigests) {
    const Replay& replay = GetParam();
    const std::string dir = makeTempDir();
    const std::string frames = std::to_string(replay.frames);
    RunResult run =
        runQuorven({"--headless", "--frames", frames, "--input",
                    REPLAYS + "/" + replay.name + ".keys", "--trace", dir + "/trace.jsonl", "--wav",
                    dir + "/sound.wav", "--screenshot", frames + ":" + dir + "/final.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string trace = readFile(dir + "/trace.jsonl");
    Facts facts = gatherFacts(trace);
    EXPECT_GE(facts.lastRetrace, static_cast<long long>(replay.frames) - 1);
    replay.expect(facts);

    const std::map<std::string, std::string> digests = {
        {"trace", digestText(fnv1a(trace))},
        {"wav", digestText(fnv1a(readFile(dir + "/sound.wav")))},
        {"screenshot", screenshotDigest(dir + "/final.png")},
    };
    const std::string digestPath = REPLAYS + "/" + replay.name + ".digest";
    if (recording()) {
        std::string text =
            std::string("# FNV-1a 64 digests of the outputs of\n#   quorven --headless --frames ") +
            frames + " --input " + replay.name + ".keys --trace T --wav W" + " --screenshot " +
            frames + ":S\n# (the screenshot: its palette, then its pixels)." +
            " Recorded with QUORVEN_RECORD_REPLAYS=1.\n";
        for (const auto& [key, value] : digests)
            text += key + " " + value + "\n";
        writeFile(digestPath, text);
        std::printf("recorded %s\n", digestPath.c_str());
        return;
    }
    const std::map<std::string, std::string> stored = readDigests(readFile(digestPath));
    for (const auto& [key, value] : digests) {
        auto found = stored.find(key);
        ASSERT_NE(found, stored.end()) << digestPath << " has no " << key << " digest";
        EXPECT_EQ(value, found->second)
            << replay.name << ": the " << key << " changed; if the change is meant, record the "
            << "digests again (tests/replays/README.md) and say why in the commit";
    }
}

std::string replayName(const ::testing::TestParamInfo<Replay>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Recorded, ReplayTest, ::testing::ValuesIn(REPLAYS_TO_RUN), replayName);

}  // namespace
