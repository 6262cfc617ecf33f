// The window host is a module loaded on demand: runs without a window load no SDL, a run that
// wants one loads it (and, without a display, ends as it always did).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_binary.h"

namespace {

// Runs the program with the dynamic loader listing every library it loads on stderr.
RunResult runListingLibraries(const std::vector<std::string>& arguments,
                              const std::string& directory = "") {
    setenv("LD_DEBUG", "libs", 1);
    RunResult run = runQuorven(arguments, directory);
    unsetenv("LD_DEBUG");
    return run;
}

bool loaded(const RunResult& run, const std::string& library) {
    return run.err.find("calling init: ") != std::string::npos &&
           run.err.find(library) != std::string::npos;
}

}  // namespace

TEST(WindowModule, RunsWithoutAWindowLoadNoSdl) {
    std::string dir = makeTempDir();
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--frames", "1"},
        {"--headless", "--frames", "3", "--wav", "out.wav", "--screenshot", "2:s.png"},
        {"--export-data", "data"},
    };
    for (const auto& arguments : runs) {
        RunResult run = runListingLibraries(arguments, dir);
        EXPECT_EQ(run.exitCode, 0) << arguments[0] << "\n" << run.err;
        EXPECT_TRUE(loaded(run, "libc.so")) << "the loader's list is read";
        EXPECT_FALSE(loaded(run, "libSDL2")) << arguments[0];
        EXPECT_FALSE(loaded(run, "quorven-window")) << arguments[0];
    }
}

TEST(WindowModule, AWindowRunLoadsIt) {
    // No display: the window host itself finds none, so it was loaded (the spine test checks
    // the exit code and the message).
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        unsetenv(name);
    RunResult run = runListingLibraries({"--frames", "5"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(loaded(run, "quorven-window"));
    EXPECT_TRUE(loaded(run, "libSDL2"));
}

TEST(WindowModule, WithoutItTheProgramEndsWithCode1AndSaysWhereItLooked) {
    // The program alone in a folder: headless runs go on, a window run names what it missed.
    std::string dir = makeTempDir();
    std::filesystem::copy_file(QUORVEN_BINARY, dir + "/quorven");
    EXPECT_EQ(std::system((dir + "/quorven --headless --frames 2 2>/dev/null").c_str()), 0);
    int status = std::system((dir + "/quorven --frames 5 2>" + dir + "/err.txt").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::string err = readFile(dir + "/err.txt");
    EXPECT_EQ(err.rfind("quorven: cannot find the window host quorven-window.so in " + dir, 0), 0u)
        << err;
    EXPECT_EQ(splitLines(err).size(), 1u) << err;
}
