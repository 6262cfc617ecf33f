// Running the built program from a test, and reading what it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

struct RunResult {
    int exitCode = -1;  // the exit status, or 128 + the signal that killed the process
    bool killedBySignal = false;
    std::string out;
    std::string err;
};

// How the child runs beyond its arguments.
struct RunLimits {
    std::uint64_t fileSizeBytes = 0;  // RLIMIT_FSIZE (ulimit -f) in bytes; 0: none
    int stdoutFd = -1;                // the child's standard output (-1: a file read back)
};

// Runs another program (found on PATH when `command[0]` has no slash) with its arguments, no
// shell, in `directory` when given; `environment` entries ("NAME=VALUE") are added to this one's.
RunResult runCommand(const std::vector<std::string>& command, const std::string& directory = "",
                     const std::vector<std::string>& environment = {});

// Runs QUORVEN_BINARY with the arguments (no shell), in `directory` when given.
RunResult runQuorven(const std::vector<std::string>& arguments, const std::string& directory = "",
                     const RunLimits& limits = {});

// The same in two steps, for a test that acts on the running program (sends it a signal).
struct RunningQuorven {
    pid_t pid = -1;
    std::string outPath, errPath;
};
RunningQuorven startQuorven(const std::vector<std::string>& arguments,
                            const std::string& directory = "", const RunLimits& limits = {});
RunResult waitQuorven(const RunningQuorven& running);
// Another program started the same way (see runCommand), to be waited for with waitQuorven.
RunningQuorven startCommand(const std::vector<std::string>& command,
                            const std::string& directory = "",
                            const std::vector<std::string>& environment = {});

struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<std::uint8_t> palette;  // 8-bit R, G, B per entry
    std::vector<std::uint8_t> pixels;   // one palette index per pixel
};

// Reads an 8-bit palette PNG; returns false when the file is not one.
bool readIndexedPng(const std::string& path, PngImage& image);

// Reads any PNG as 8-bit RGBA (palette and grey images expanded); false when it is not a PNG.
bool readRgbaPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
// A fresh empty folder under the system's temporary folder, removed with what it holds when the
// test process exits (kept with QUORVEN_KEEP_TEST_FILES=1).
std::string makeTempDir();
std::vector<std::string> splitLines(const std::string& text);
// The names in a folder (hidden ones too, not . and ..), sorted.
std::vector<std::string> filesIn(const std::string& dir);
