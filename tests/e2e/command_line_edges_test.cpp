// Command lines, key scripts and outputs at the edges: a key script that is not a readable file,
// options given twice, keys sent as raw scan-code bytes, and outputs that are not plain files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/run_binary.h"

TEST(CommandLineEdges, AKeyScriptThatCannotBeReadIsRefused) {
    std::string dir = makeTempDir();
    // A folder opens like a file but gives no text: it must not run as an empty script.
    RunResult run =
        runQuorven({"--headless", "--frames", "5", "--input", dir, "--trace", "t.jsonl"}, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(dir), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir + "/t.jsonl"), "") << "nothing ran";
}

TEST(CommandLineEdges, AnOptionGivenTwiceIsRefusedExceptScreenshots) {
    std::string dir = makeTempDir();
    const std::vector<std::vector<std::string>> twice = {
        {"--frames", "5", "--frames", "6"},
        {"--frames", "5", "--trace", "a.jsonl", "--trace", "b.jsonl"},
        {"--frames", "5", "--wav", "a.wav", "--wav", "b.wav"},
        {"--frames", "5", "--headless"},
        {"--frames", "5", "--no-sound", "--no-sound"},
    };
    for (std::vector<std::string> args : twice) {
        args.insert(args.begin(), "--headless");
        RunResult run = runQuorven(args, dir);
        EXPECT_EQ(run.exitCode, 2) << args[3];
        EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
        for (const char* file : {"/a.jsonl", "/b.jsonl", "/a.wav", "/b.wav"})
            EXPECT_EQ(readFile(dir + file), "") << file << ": nothing ran";
    }
    RunResult shots = runQuorven(
        {"--headless", "--frames", "5", "--screenshot", "2:a.png", "--screenshot", "3:b.png"}, dir);
    EXPECT_EQ(shots.exitCode, 0) << shots.err;
    EXPECT_FALSE(readFile(dir + "/a.png").empty());
    EXPECT_FALSE(readFile(dir + "/b.png").empty());
}

TEST(CommandLineEdges, EscAsRawBytesEndsAHeadlessRun) {
    std::string dir = makeTempDir();
    struct Case {
        std::string script;
        int exitCode;
    };
    const Case cases[] = {
        {"5 bytes 01\n", 0},
        {"5 bytes E0,01\n", 0},  // the keyboard handler drops the prefix
        // Pressed and released before the pass can see it: the host gives up 4,200 retraces on.
        {"5 bytes 01,81\n", 3},
    };
    for (const Case& c : cases) {
        writeFile(dir + "/keys.txt", c.script);
        RunResult run =
            runQuorven({"--headless", "--input", "keys.txt", "--trace", "t.jsonl"}, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.err;
        std::vector<std::string> lines = splitLines(readFile(dir + "/t.jsonl"));
        if (c.exitCode == 0) {
            ASSERT_EQ(lines.size(), 5u) << c.script;
            EXPECT_NE(lines.back().find("\"retrace\":5,"), std::string::npos) << lines.back();
        } else {
            ASSERT_EQ(lines.size(), 4204u) << c.script;
            EXPECT_NE(lines.back().find("\"retrace\":4204,"), std::string::npos) << lines.back();
        }
    }
}

TEST(CommandLineEdges, FramesAlsoReleasesKeysHeldThroughRawBytes) {
    std::string dir = makeTempDir();
    // Space held through its raw byte pauses the game; --frames must let it go so that the run
    // ends with its own Esc. The Pause key's sequence releases itself and is not released again.
    writeFile(dir + "/keys.txt",
              "3 +ctrl\n4 -ctrl\n8 bytes E1,1D,45,E1,9D,C5\n10 bytes E0,38\n"
              "10 bytes 39\n");
    RunResult run = runQuorven(
        {"--headless", "--frames", "50", "--input", "keys.txt", "--record", "r.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(dir + "/r.txt"),
              "3 +ctrl\n4 -ctrl\n8 bytes E1,1D,45,E1,9D,C5\n10 bytes E0,38\n10 bytes 39\n"
              "50 -ralt\n50 -space\n50 +esc\n");
}

TEST(CommandLineEdges, OutputsThatAreNotPlainFilesAreNeverRemoved) {
    std::string dir = makeTempDir();
    // Device files as outputs (as /dev/null and /dev/full are): a run that does not fill them,
    // or cannot, must leave them where they are.
    auto device = [&](const std::string& name, unsigned minor) {
        std::string path = dir + "/" + name;
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? path : "";
    };
    std::string null = device("null", 3), full = device("full", 7);
    if (null.empty() || full.empty()) GTEST_SKIP() << "no permission to make device files";
    auto isDevice = [](const std::string& path) {
        struct stat status;
        return ::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
    };

    RunResult neverReached =
        runQuorven({"--headless", "--frames", "5", "--screenshot", "99:null"}, dir);
    EXPECT_EQ(neverReached.exitCode, 0) << neverReached.err;
    EXPECT_TRUE(isDevice(null));

    RunResult refused = runQuorven(
        {"--headless", "--frames", "5", "--trace", "null", "--wav", "/nonexistent/x.wav"}, dir);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(isDevice(null));

    // A screenshot that cannot be written says so in one line, not as a retrace never reached.
    RunResult failed = runQuorven({"--headless", "--frames", "5", "--screenshot", "3:full"}, dir);
    EXPECT_EQ(failed.exitCode, 2);
    ASSERT_EQ(splitLines(failed.err).size(), 1u) << failed.err;
    EXPECT_NE(failed.err.find("cannot write full"), std::string::npos) << failed.err;
    EXPECT_TRUE(isDevice(full));
}
