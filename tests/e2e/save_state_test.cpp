// --save-state and --load-state through the built program: a run loaded from a state saved at
// any moment of a game goes on as the game that never stopped (trace, WAV, screenshots, the
// states it saves later); saving changes nothing; a recording made after a load replays from
// power-on; the captures of a loaded run open with the chip's registers; every file that is not
// a whole state of this build is refused before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "state/checksum.h"
#include "state/state_file.h"
#include "support/run_binary.h"

namespace {

const std::string SCRIPT = QUORVEN_SOURCE_DIR "/tests/replays/arsenal.keys";

// The fields of a trace line the moments are found by.
struct Pass {
    std::uint64_t retrace = 0;
    int state = 0, lives = 0, shipState = 0, wave = 0;
};

int field(const std::string& line, const std::string& name) {
    std::size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

std::vector<Pass> passesOf(const std::vector<std::string>& lines) {
    std::vector<Pass> passes;
    for (const std::string& line : lines)
        passes.push_back({static_cast<std::uint64_t>(field(line, "retrace")), field(line, "state"),
                          field(line, "lives"), field(line, "shipState"), field(line, "wave")});
    return passes;
}

struct Moment {
    std::string name;
    std::uint64_t retrace = 0;
};

// The moments the table asks for, found in the game's own trace.
std::vector<Moment> momentsOf(const std::vector<Pass>& passes) {
    std::vector<Moment> moments;
    auto first = [&](const std::string& name, auto holds) {
        for (std::size_t i = 1; i < passes.size(); ++i)
            if (holds(i)) {
                moments.push_back({name, passes[i].retrace});
                return;
            }
        ADD_FAILURE() << "the game has no " << name;
    };
    first("title", [&](std::size_t i) { return passes[i].state == 0 && passes[i].retrace > 20; });
    first("play", [&](std::size_t i) { return passes[i].state == 1 && passes[i].shipState == 1; });
    first("the entry glide", [&](std::size_t i) { return passes[i].shipState == 2; });
    first("the pass before a death", [&](std::size_t i) {
        return i + 1 < passes.size() && passes[i + 1].lives == passes[i].lives - 1 &&
               passes[i].state == 1;
    });
    // A pause: one pass that spans retraces, from the one it began at to the one Space is let go.
    for (std::size_t i = 0; i + 1 < passes.size(); ++i) {
        if (passes[i + 1].retrace - passes[i].retrace < 6) continue;
        std::uint64_t began = passes[i].retrace, ended = passes[i + 1].retrace - 1;
        moments.push_back({"a pause's first retrace", began});
        moments.push_back({"inside a pause", began + 2});
        moments.push_back({"the retrace a pause ends", ended});
        break;
    }
    first("game over", [&](std::size_t i) { return passes[i].state == 2; });
    int lastWave = 0;
    for (const Pass& pass : passes)
        if (pass.wave < 11) lastWave = std::max(lastWave, pass.wave);
    first("the last wave",
          [&](std::size_t i) { return passes[i].wave == lastWave && passes[i].state == 1; });
    return moments;
}

std::vector<std::string> withArgs(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string samplesOf(const std::string& wav) {
    return wav.size() > 44 ? wav.substr(44) : std::string();
}

bool endsWith(const std::string& whole, const std::string& tail) {
    return whole.size() >= tail.size() &&
           whole.compare(whole.size() - tail.size(), tail.size(), tail) == 0;
}

// The whole game once, its moments saved, with the outputs every loaded run is held up against.
struct Straight {
    std::string dir;
    std::uint64_t end = 0;
    std::vector<Moment> moments;
    std::vector<std::string> trace;
    std::string wav;
};

const Straight& straight() {
    static const Straight run = [] {
        Straight s;
        s.dir = makeTempDir();
        RunResult first = runQuorven(
            {"--headless", "--input", SCRIPT, "--frames", "16800", "--trace", s.dir + "/t0"});
        EXPECT_EQ(first.exitCode, 0) << first.err;
        s.moments = momentsOf(passesOf(splitLines(readFile(s.dir + "/t0"))));
        for (const Moment& m : s.moments)
            s.end = std::max(s.end, m.retrace + 400);
        std::vector<std::string> args = {
            "--headless", "--input",        SCRIPT,  "--frames",    std::to_string(s.end),
            "--trace",    s.dir + "/trace", "--wav", s.dir + "/wav"};
        for (std::size_t i = 0; i < s.moments.size(); ++i) {
            const std::uint64_t r = s.moments[i].retrace;
            args = withArgs(
                args,
                {"--save-state", std::to_string(r) + ":" + s.dir + "/s" + std::to_string(i),
                 "--save-state",
                 std::to_string(r + 100) + ":" + s.dir + "/later" + std::to_string(i),
                 "--screenshot",
                 std::to_string(r + 50) + ":" + s.dir + "/shot" + std::to_string(i) + ".png"});
        }
        RunResult saving = runQuorven(args);
        EXPECT_EQ(saving.exitCode, 0) << saving.err;
        s.trace = splitLines(readFile(s.dir + "/trace"));
        s.wav = readFile(s.dir + "/wav");
        return s;
    }();
    return run;
}

TEST(SaveState, ARunThatSavesEqualsOneThatDoesNot) {
    const Straight& s = straight();
    ASSERT_EQ(s.moments.size(), 9u);
    std::string dir = makeTempDir();
    RunResult plain =
        runQuorven({"--headless", "--input", SCRIPT, "--frames", std::to_string(s.end), "--trace",
                    dir + "/trace", "--wav", dir + "/wav"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(splitLines(readFile(dir + "/trace")) == s.trace);
    EXPECT_TRUE(readFile(dir + "/wav") == s.wav);
    // Every state is the fixed part and the history: the fixed part is one size.
    for (std::size_t i = 0; i < s.moments.size(); ++i) {
        std::string state = readFile(s.dir + "/s" + std::to_string(i));
        ASSERT_GE(state.size(), stateFixedSize()) << s.moments[i].name;
        EXPECT_EQ(state.compare(0, 8, "QRVSTATE"), 0);
    }
}

// Loading the state saved at a moment and running to the same end gives the tail of the same
// trace and WAV, the same screenshot, and a state later on that is the same bytes; loading that
// one (a chain) gives the same tail again.
TEST(SaveState, ALoadedRunGoesOnAsTheGameThatNeverStopped) {
    const Straight& s = straight();
    const std::string whole = samplesOf(s.wav);
    for (std::size_t i = 0; i < s.moments.size(); ++i) {
        const Moment& m = s.moments[i];
        SCOPED_TRACE(m.name + " at retrace " + std::to_string(m.retrace));
        const std::string n = std::to_string(i);
        for (const std::string& from : {s.dir + "/s" + n, s.dir + "/later" + n}) {
            const std::uint64_t savedAt = from == s.dir + "/s" + n ? m.retrace : m.retrace + 100;
            std::string dir = makeTempDir();
            RunResult loaded = runQuorven({"--headless", "--input", SCRIPT, "--frames",
                                           std::to_string(s.end), "--load-state", from, "--trace",
                                           dir + "/trace", "--wav", dir + "/wav", "--save-state",
                                           std::to_string(m.retrace + 100) + ":" + dir + "/later"});
            ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
            std::vector<std::string> tail = splitLines(readFile(dir + "/trace"));
            ASSERT_FALSE(tail.empty());
            ASSERT_LE(tail.size(), s.trace.size());
            EXPECT_TRUE(std::equal(tail.begin(), tail.end(), s.trace.end() - tail.size()));
            // The passes that end after the state: those that begin after its retrace, and the
            // paused pass the state stands in.
            std::size_t after = static_cast<std::size_t>(
                std::count_if(s.trace.begin(), s.trace.end(), [&](const std::string& line) {
                    return static_cast<std::uint64_t>(field(line, "retrace")) > savedAt;
                }));
            EXPECT_GE(tail.size(), after);
            EXPECT_LE(tail.size(), after + 1);
            std::string samples = samplesOf(readFile(dir + "/wav"));
            EXPECT_FALSE(samples.empty());
            EXPECT_TRUE(endsWith(whole, samples));
            if (from == s.dir + "/s" + n) {
                EXPECT_TRUE(readFile(dir + "/later") == readFile(s.dir + "/later" + n));
            }
        }
    }
}

// The screenshot a loaded run takes is the one the game that never stopped takes.
TEST(SaveState, ALoadedRunTakesTheSameScreenshots) {
    const Straight& s = straight();
    for (std::size_t i = 0; i < s.moments.size(); ++i) {
        SCOPED_TRACE(s.moments[i].name);
        std::string dir = makeTempDir();
        const std::uint64_t r = s.moments[i].retrace;
        RunResult loaded =
            runQuorven({"--headless", "--input", SCRIPT, "--frames", std::to_string(s.end),
                        "--load-state", s.dir + "/s" + std::to_string(i), "--screenshot",
                        std::to_string(r + 50) + ":" + dir + "/shot.png"});
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
        EXPECT_TRUE(readFile(dir + "/shot.png") ==
                    readFile(s.dir + "/shot" + std::to_string(i) + ".png"));
    }
}

TEST(SaveState, ARecordingAfterALoadReplaysFromPowerOn) {
    const Straight& s = straight();
    const std::size_t middle = 4;
    std::string dir = makeTempDir();
    RunResult loaded = runQuorven(
        {"--headless", "--input", SCRIPT, "--frames", std::to_string(s.end), "--load-state",
         s.dir + "/s" + std::to_string(middle), "--record", dir + "/whole.keys"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    RunResult replay =
        runQuorven({"--headless", "--input", dir + "/whole.keys", "--trace", dir + "/trace"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_TRUE(splitLines(readFile(dir + "/trace")) == s.trace);
}

// A loaded run's register log opens, at position 0, with every register written so far set to
// the value it holds, the keys struck last; then the game's writes, counted from the state.
TEST(SaveState, ALoadedRunsRegisterLogOpensWithTheChipsRegisters) {
    const Straight& s = straight();
    std::string dir = makeTempDir();
    const std::uint64_t r = s.moments[1].retrace;  // in play: notes sounding
    RunResult both =
        runQuorven({"--headless", "--input", SCRIPT, "--frames", std::to_string(r + 60),
                    "--opl-log", dir + "/whole.log", "--save-state",
                    std::to_string(r) + ":" + dir + "/s", "--trace", dir + "/trace"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    RunResult loaded = runQuorven({"--headless", "--input", SCRIPT, "--frames",
                                   std::to_string(r + 60), "--load-state", dir + "/s", "--opl-log",
                                   dir + "/tail.log", "--vgm", dir + "/tail.vgm"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    // The registers as the whole log has set them before the state's first write after it.
    std::vector<std::string> whole = splitLines(readFile(dir + "/whole.log"));
    std::vector<std::string> tail = splitLines(readFile(dir + "/tail.log"));
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(tail[1], "@0");
    std::map<int, int> setup;
    std::size_t at = 2;
    std::vector<int> order;
    for (; at < tail.size() && tail[at][0] != '@'; ++at) {
        int reg = std::stoi(tail[at].substr(0, 2), nullptr, 16);
        setup[reg] = std::stoi(tail[at].substr(3, 2), nullptr, 16);
        order.push_back(reg);
    }
    // The writes after the setup are the tail of the whole log's writes.
    std::vector<std::string> writesAfter;
    for (std::size_t i = at; i < tail.size(); ++i)
        if (tail[i][0] != '@' && tail[i][0] != 'e') writesAfter.push_back(tail[i]);
    std::vector<std::string> wholeWrites;
    for (const std::string& line : whole)
        if (line[0] != '#' && line[0] != '@' && line[0] != 'e') wholeWrites.push_back(line);
    ASSERT_LE(writesAfter.size(), wholeWrites.size());
    EXPECT_TRUE(
        std::equal(writesAfter.begin(), writesAfter.end(), wholeWrites.end() - writesAfter.size()));
    std::map<int, int> registers;
    for (std::size_t i = 0; i + writesAfter.size() < wholeWrites.size(); ++i)
        registers[std::stoi(wholeWrites[i].substr(0, 2), nullptr, 16)] =
            std::stoi(wholeWrites[i].substr(3, 2), nullptr, 16);
    EXPECT_EQ(setup, registers);
    // Register order, then the key-on writes again.
    auto keyed = std::is_sorted_until(order.begin(), order.end());
    EXPECT_NE(keyed, order.end()) << "notes are sounding: some keys are struck last";
    for (auto it = keyed; it != order.end(); ++it)
        EXPECT_TRUE((*it >= 0xB0 && *it <= 0xB8) || *it == 0xBD) << *it;
    EXPECT_EQ(readFile(dir + "/tail.vgm").compare(0, 4, "Vgm "), 0);
}

void putChecksum(std::string& bytes) {
    std::size_t at = stateFixedSize() - 8;
    std::uint64_t sum = checksum64(bytes.data(), at);
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<char>(sum >> (8 * i));
}

struct BadFile {
    const char* name;
    std::string (*make)(const std::string& good, const std::string& dir);
    const char* reason;
};

const BadFile BAD_FILES[] = {
    {"truncated", [](const std::string& g, const std::string&) { return g.substr(0, 1000); },
     "truncated"},
    {"one byte changed",
     [](const std::string& g, const std::string&) {
         std::string b = g;
         b[5000] ^= 4;
         return b;
     },
     "checksum"},
    {"another format version",
     [](const std::string& g, const std::string&) {
         std::string b = g;
         b[8] = 2;
         return b;
     },
     "format version 2"},
    {"another build's data",
     [](const std::string& g, const std::string&) {
         std::string b = g;
         b[20] ^= 1;
         putChecksum(b);
         return b;
     },
     "other game data"},
    {"not a state", [](const std::string&, const std::string&) { return std::string("# keys\n"); },
     "not a Quorven state"},
    {"a folder", nullptr, "cannot read it"},
    {"endless", nullptr, "not a Quorven state"},
};

TEST(SaveState, AFileThatIsNotAWholeStateIsRefusedAndNothingIsWritten) {
    const Straight& s = straight();
    const std::string good = readFile(s.dir + "/s1");
    for (const BadFile& bad : BAD_FILES) {
        SCOPED_TRACE(bad.name);
        std::string dir = makeTempDir();
        std::string path = dir + "/bad.state";
        if (std::string(bad.name) == "a folder")
            mkdir(path.c_str(), 0755);
        else if (std::string(bad.name) == "endless")
            path = "/dev/zero";
        else
            writeFile(path, bad.make(good, dir));
        writeFile(dir + "/trace", "old trace\n");
        writeFile(dir + "/later", "old state\n");
        RunResult refused =
            runQuorven({"--headless", "--frames", std::to_string(s.end), "--load-state", path,
                        "--trace", dir + "/trace", "--save-state", "9999:" + dir + "/later"});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find(path), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(bad.reason), std::string::npos) << refused.err;
        EXPECT_EQ(readFile(dir + "/trace"), "old trace\n");
        EXPECT_EQ(readFile(dir + "/later"), "old state\n");
        // No temporary file left behind, nothing new.
        EXPECT_EQ(filesIn(dir).size(), path == "/dev/zero" ? 2u : 3u);
    }
}

struct Refusal {
    const char* name;
    std::vector<std::string> (*args)(const std::string& state, const std::string& dir);
    const char* says;
};

const Refusal REFUSALS[] = {
    {"--frames at the state's retrace",
     [](const std::string& st, const std::string&) {
         return std::vector<std::string>{"--headless", "--load-state", st, "--frames", "30"};
     },
     "is not after the state's retrace"},
    {"no Esc after the state",
     [](const std::string& st, const std::string& d) {
         writeFile(d + "/early.keys", "5 +esc\n");
         return std::vector<std::string>{"--headless", "--load-state", st, "--input",
                                         d + "/early.keys"};
     },
     "presses esc after the state"},
    {"--no-vga",
     [](const std::string& st, const std::string&) {
         return std::vector<std::string>{"--headless", "--load-state", st,
                                         "--frames",   "900",          "--no-vga"};
     },
     "--no-vga describes the machine at power-on"},
    {"--no-sound",
     [](const std::string& st, const std::string&) {
         return std::vector<std::string>{"--headless", "--load-state", st,
                                         "--frames",   "900",          "--no-sound"};
     },
     "--no-sound describes the machine at power-on"},
    {"an output naming the state",
     [](const std::string& st, const std::string&) {
         return std::vector<std::string>{"--headless", "--load-state", st, "--frames",
                                         "900",        "--trace",      st};
     },
     "names the state of --load-state"},
    {"--record from a state without history",
     [](const std::string& st, const std::string& d) {
         // The fixed part alone, as a frontend keeps it.
         std::string bytes = readFile(st).substr(0, stateFixedSize());
         for (int i = 0; i < 8; ++i)
             bytes[stateFixedSize() - 16 + i] = 0;
         putChecksum(bytes);
         writeFile(d + "/bare.state", bytes);
         return std::vector<std::string>{"--headless",   "--load-state", d + "/bare.state",
                                         "--frames",     "900",          "--record",
                                         d + "/out.keys"};
     },
     "could not replay from power-on"},
};

TEST(SaveState, CommandLinesThatCannotGoOnFromAStateAreRefused) {
    std::string dir = makeTempDir();
    RunResult saved =
        runQuorven({"--headless", "--frames", "800", "--save-state", "40:" + dir + "/s"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string state = readFile(dir + "/s");
    for (const Refusal& refusal : REFUSALS) {
        SCOPED_TRACE(refusal.name);
        RunResult refused = runQuorven(refusal.args(dir + "/s", dir));
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.err.find(refusal.says), std::string::npos) << refused.err;
        EXPECT_EQ(readFile(dir + "/s"), state);
    }
    // A state without history still loads and plays; the states it saves have none either.
    RunResult bare = runQuorven({"--headless", "--load-state", dir + "/bare.state", "--frames",
                                 "300", "--save-state", "200:" + dir + "/bare-later"});
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_EQ(readFile(dir + "/bare-later").size(), stateFixedSize());
}

TEST(SaveState, AStateNeverReachedIsNotWritten) {
    std::string dir = makeTempDir();
    writeFile(dir + "/s", "kept\n");
    // The retrace where --frames's Esc ends the program has no wait point after it.
    RunResult run = runQuorven({"--headless", "--frames", "100", "--save-state",
                                "100:" + dir + "/s", "--save-state", "500:" + dir + "/t"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(dir + "/s"), "kept\n");
    EXPECT_NE(run.err.find("state " + dir + "/s not saved"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("state " + dir + "/t not saved"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir).size(), 1u);
    // A run from a state does not reach the retraces before it.
    RunResult saved =
        runQuorven({"--headless", "--frames", "300", "--save-state", "200:" + dir + "/200"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    RunResult loaded =
        runQuorven({"--headless", "--load-state", dir + "/200", "--frames", "300", "--save-state",
                    "150:" + dir + "/150", "--save-state", "200:" + dir + "/again", "--screenshot",
                    "200:" + dir + "/200.png"});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_NE(loaded.err.find("not saved: the run began after retrace 150"), std::string::npos)
        << loaded.err;
    EXPECT_NE(loaded.err.find("not taken: the run began after the start of retrace 200"),
              std::string::npos)
        << loaded.err;
    // The loaded state's own retrace: the loaded moment, the same state.
    EXPECT_TRUE(readFile(dir + "/again") == readFile(dir + "/200"));
    EXPECT_EQ(filesIn(dir).size(), 3u);
}

}  // namespace
