#include "app/options.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

bool parseCount(const std::string& text, std::uint64_t low, std::uint64_t high,
                std::uint64_t& value) {
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value >= low && value <= high;
}

// Every option but --screenshot may be given once: a second value would silently replace the
// first (a trace or capture never written where asked).
constexpr std::array<std::string_view, 15> SINGLE_OPTIONS = {
    "--headless", "--frames",     "--input",   "--record",   "--trace",
    "--wav",      "--vgm",        "--opl-log", "--no-sound", "--no-vga",
    "--scale",    "--fullscreen", "--help",    "--version",  "--export-data"};

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    std::array<bool, SINGLE_OPTIONS.size()> given{};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string_view name = arg == "-h" ? "--help" : std::string_view(arg);
        auto single = std::find(SINGLE_OPTIONS.begin(), SINGLE_OPTIONS.end(), name);
        if (single != SINGLE_OPTIONS.end()) {
            bool& seen = given[static_cast<std::size_t>(single - SINGLE_OPTIONS.begin())];
            if (seen) {
                error = std::string(name) + " given more than once";
                return false;
            }
            seen = true;
        }
        auto value = [&](std::string& into) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            if (!parseCount(text, 1, 100000000000ull, options.frames)) {
                error = "--frames needs a whole number of at least 1, got \"" + text + "\"";
                return false;
            }
        } else if (arg == "--input") {
            if (!value(options.input)) return false;
        } else if (arg == "--record") {
            if (!value(options.record)) return false;
        } else if (arg == "--trace") {
            if (!value(options.trace)) return false;
        } else if (arg == "--wav") {
            if (!value(options.wav)) return false;
        } else if (arg == "--vgm") {
            if (!value(options.vgm)) return false;
        } else if (arg == "--opl-log") {
            if (!value(options.oplLog)) return false;
        } else if (arg == "--export-data") {
            if (!value(options.exportDirectory)) return false;
        } else if (arg == "--screenshot") {
            if (!value(text)) return false;
            std::size_t colon = text.find(':');
            ScreenshotRequest request;
            if (colon == std::string::npos ||
                !parseCount(text.substr(0, colon), 1, 100000000000ull, request.retrace) ||
                colon + 1 == text.size()) {
                error = "--screenshot needs R:FILE.png with a retrace R of at least 1, got \"" +
                        text + "\"";
                return false;
            }
            request.path = text.substr(colon + 1);
            options.screenshots.push_back(request);
        } else if (arg == "--no-sound") {
            options.noSound = true;
        } else if (arg == "--no-vga") {
            options.noVga = true;
        } else if (arg == "--scale") {
            if (!value(text)) return false;
            std::uint64_t scale;
            if (!parseCount(text, 1, 16, scale)) {
                error = "--scale needs a whole number from 1 to 16, got \"" + text + "\"";
                return false;
            }
            options.scale = static_cast<int>(scale);
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else {
            error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    if (!options.exportDirectory.empty() && argc != 3) {
        error = "--export-data DIR takes no other option";
        return false;
    }
    return true;
}

std::string usageText() {
    return R"(Usage: quorven [OPTION]...
       quorven --export-data DIR
A horizontally scrolling shoot-'em-up for a VGA PC with an OPL2 FM chip.

Options:
  --headless              run on emulated time with no window and no audio device
  --frames N              (headless) release held keys and press Esc at retrace N
  --input FILE            play the key script FILE
  --record FILE           write every key event to FILE as a key script
  --trace FILE            write one JSON line per frame to FILE
  --screenshot R:FILE     save the screen at the start of retrace R as an indexed PNG
  --wav FILE              capture the FM chip's output as 16-bit mono WAV at 49,716 Hz
  --vgm FILE              capture the FM chip's register writes as a VGM 1.51 file
  --opl-log FILE          capture every FM register write as a register script
  --no-sound              run without the FM sound card
  --no-vga                run without a VGA adapter (the game refuses to start)
  --scale N               window size: N times 320 x 240
  --fullscreen            start in fullscreen
  --export-data DIR       write the game's build-time data into DIR and exit
  --help                  show this help and exit
  --version               show the version and exit

Game keys: cursor keys or keypad 8/4/6/2 steer, Ctrl starts a game and fires,
Alt activates the highlighted power-up, Space pauses while held and leaves the
game-over screen, Esc quits.
Window keys: F11 toggles fullscreen, F12 saves a screenshot in the current folder.

Exit status: 0 after Esc, 1 without VGA, 2 for a bad command line or file,
3 when a headless run does not end.
)";
}

std::string versionText() {
    return "quorven 0.1.0\n";
}
