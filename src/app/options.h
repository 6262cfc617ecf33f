// The command line of the machine that runs the game (the game itself takes none). One table,
// OPTIONS in options.cpp, names every option once: the parser, the checks and --help read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/window_settings.h"

// The last retrace --frames and --screenshot accept (over 44 years of play).
constexpr std::uint64_t MAX_OPTION_RETRACE = 100000000000ull;

// A file asked for at a retrace, as R:FILE: --screenshot (the screen at the start of retrace R)
// and --save-state (the state at the first wait point after the start of retrace R).
struct RetraceFile {
    std::uint64_t retrace = 0;
    std::string path;
};
using ScreenshotRequest = RetraceFile;
using StateRequest = RetraceFile;

struct Options {
    bool headless = false;
    std::uint64_t frames = 0;  // 0: not given
    std::string input, record, trace, wav, vgm, oplLog, exportDirectory;
    std::vector<ScreenshotRequest> screenshots;
    std::vector<StateRequest> saveStates;
    std::string loadState;  // --load-state FILE ("" = start at power-on)
    bool noSound = false;
    bool noVga = false;
    int scale = 0;  // 0: the default window size
    bool fullscreen = false;
    std::optional<Presentation> presentation;  // --presentation MODE (else the settings')
    std::string config;  // --config FILE: the settings file ("" = the default place)
    bool writeConfig = false;
    bool help = false;
    bool version = false;
};

// A file the run writes, with the option that named it (for messages).
struct NamedOutput {
    std::string_view option;
    std::string path;
    // Where the path came from; nullptr: a screenshot or a state (told apart by `option`).
    std::string Options::*field = nullptr;
};

// Parses argv; on a fault returns false with `error` (one line, no newline; what the user typed
// shown escaped and cut short).
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
// Every output the options ask for, in the order of the table (screenshots in the order given).
std::vector<NamedOutput> outputsOf(const Options& options);
std::string usageText();
std::string versionText();
