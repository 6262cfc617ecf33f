// The settings file from the command line: --write-config and where it writes, --config naming
// a file that is not there, and headless runs that read no settings at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace {

// A home of its own for each test: its settings and state folders.
std::string freshHome() {
    std::string home = makeTempDir();
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    return home;
}

}  // namespace

TEST(SettingsCommandLine, WriteConfigWritesTheDefaultsOnceAndNeverOverAFile) {
    std::string home = freshHome();
    std::string path = home + "/config/quorven/quorven.toml";
    RunResult made = runQuorven({"--write-config"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.err.find(path), std::string::npos) << made.err;
    std::string text = readFile(path);
    EXPECT_NE(text.find("pause_when_unfocused = true"), std::string::npos);

    writeFile(path, "# mine\n");
    RunResult again = runQuorven({"--write-config"});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(splitLines(again.err).size(), 1u) << again.err;
    EXPECT_EQ(readFile(path), "# mine\n") << "a file the user had is never touched";

    RunResult named = runQuorven({"--config", home + "/other.toml", "--write-config"});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(readFile(home + "/other.toml"), text);
}

TEST(SettingsCommandLine, FaultsOfTheCommandLineAreExitTwo) {
    std::string home = freshHome();
    struct Case {
        std::vector<std::string> args;
        const char* named;  // in the one line on stderr
    };
    for (const Case& c : {
             Case{{"--config", home + "/missing.toml", "--no-vga"}, "missing.toml"},
             Case{{"--config", home, "--no-vga"}, "cannot read the settings file: it is a folder"},
             Case{{"--config", "/dev/zero", "--no-vga"},
                  "/dev/zero: cannot read the settings file: it is not a regular file"},
             Case{{"--headless", "--frames", "5", "--config", home + "/a.toml"}, "--config"},
             Case{{"--write-config", "--headless"}, "--write-config"},
         }) {
        RunResult run = runQuorven(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.named;
        EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST(SettingsCommandLine, AFaultyFileWarnsAndTheProgramRunsButHeadlessReadsNone) {
    std::string home = freshHome();
    std::filesystem::create_directories(home + "/config/quorven");
    writeFile(home + "/config/quorven/quorven.toml", "[audio]\nvolume = \"loud\"\n");
    // The program runs on (here to its VGA check, which --no-vga fails).
    RunResult window = runQuorven({"--no-vga"});
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_NE(window.err.find(home + "/config/quorven/quorven.toml:2:10: audio.volume needs a "
                                     "whole number from 0 to 100"),
              std::string::npos)
        << window.err;
    RunResult headless = runQuorven({"--headless", "--frames", "5"});
    EXPECT_EQ(headless.exitCode, 0);
    EXPECT_EQ(headless.err, "") << "a headless run reads no settings file";
}
