// The command line of the machine that runs the game (the game itself takes none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotRequest {
    std::uint64_t retrace = 0;
    std::string path;
};

struct Options {
    bool headless = false;
    std::uint64_t frames = 0;  // 0: not given
    std::string input, record, trace, wav, vgm, oplLog, exportDirectory;
    std::vector<ScreenshotRequest> screenshots;
    bool noSound = false;
    bool noVga = false;
    int scale = 0;  // 0: the default window size
    bool fullscreen = false;
    bool help = false;
    bool version = false;
};

// Parses argv; on a fault returns false with `error` (one line, no newline).
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
std::string usageText();
std::string versionText();
