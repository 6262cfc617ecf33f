/*
 * Turns the command line into an Options value, lists the output files it asks for, and builds the
 * help and version texts. Parsing, the output list and the option help all walk the constant table
 * OPTIONS, so an entry added there reaches each of them. parseOptions matches each argument to an
 * entry, then either stores the value through the entry's member pointer or hands it to the
 * entry's function, and checks combinations only after the last argument. outputsOf reads an
 * Options already filled in and needs no parser state.
 */
#include "app/options.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/settings_table.h"
#include "host/key_script.h"
#include "host/printable_text.h"

namespace {

// Reads plain decimal digits only: a sign, space or empty text is refused, while leading zeros
// pass (007 gives 7). `value` is overwritten even when the result is false, so callers must not
// use it then. `high` must be at least 9, or `high - digit` below could wrap; the callers here
// pass 16 and MAX_OPTION_RETRACE.
bool parseCount(std::string_view text, std::uint64_t low, std::uint64_t high,
                std::uint64_t& value) {
    // Twenty digits is the length of the largest 64-bit value; longer text is refused even if it
    // is padded with zeros.
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit > high without computing it. With high 16, "17" reaches value 1
        // and digit 7: (16 - 7) / 10 is 0, and 1 > 0 refuses it. For "16", (16 - 6) / 10 is 1, so
        // 16 is accepted.
        if (value > (high - digit) / 10) return false;  // beyond `high`, and never wrapping
        value = value * 10 + digit;
    }
    return value >= low && value <= high;
}

std::string quoted(std::string_view text) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + string&&.
    std::string result = "\"";
    result += printable(text);
    result += '"';
    return result;
}

// For --scale 17 this gives: --scale needs a whole number from 1 to 16, got "17".
std::string needsRange(std::string_view option, std::uint64_t low, std::uint64_t high,
                       std::string_view text) {
    return std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", got " + quoted(text);
}

// R:FILE for `option` (its form in messages `form`), added to `files`; false, with `error`, when
// the retrace is not from 1 to MAX_OPTION_RETRACE or no file is named.
bool addRetraceFile(std::string_view option, std::string_view form, std::string_view v,
                    std::vector<RetraceFile>& files, std::string& error) {
    // The first colon splits the value, so the file name may hold colons itself: 60:a:b.png is
    // retrace 60 and the file a:b.png.
    std::size_t colon = v.find(':');
    RetraceFile request;
    // The order matters: `colon` must be known to be a real position before it is used in the
    // arithmetic and in substr. An empty R, as in :FILE, is refused by parseCount.
    if (colon == std::string_view::npos || colon + 1 == v.size() ||
        !parseCount(v.substr(0, colon), 1, MAX_OPTION_RETRACE, request.retrace)) {
        error = std::string(option) + " needs " + std::string(form) +
                " with a retrace R from 1 to " + std::to_string(MAX_OPTION_RETRACE) + ", got " +
                quoted(v);
        return false;
    }
    request.path = v.substr(colon + 1);
    files.push_back(request);
    return true;
}

using Apply = bool (*)(Options& options, std::string_view value, std::string& error);

enum class Kind {
    Other,   // `apply` reads it
    // The folder of --export-data has this kind too, which keeps it out of outputsOf's list.
    Path,    // a file or folder the run reads: its value goes to `path`
    Output,  // a file the run writes (one of outputsOf's): its value goes to `path`, if it has one
};

// One option: its name, the name of its value in --help (empty: it takes none), its line of
// help, what it does to the options, and whether it may be given more than once (any other
// option given twice would silently replace its first value: an output never written where
// asked).
struct CommandOption {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    // An entry has either `apply` or `path`. parseOptions looks at `path` first and calls `apply`
    // without a null test, so an entry with neither would call a null pointer.
    Apply apply = nullptr;
    Kind kind = Kind::Other;
    // Points to a member of Options rather than to a string, so the constant table can serve
    // whichever Options object is being filled or read.
    std::string Options::*path = nullptr;
    bool repeatable = false;
};

constexpr CommandOption pathOption(std::string_view name, std::string_view value,
                                   std::string_view help, Kind kind, std::string Options::*path) {
    return {name, value, help, nullptr, kind, path};
}

// The order of the entries is the order of the lines in --help and of the outputs in outputsOf.
// The flags' functions return the value of their assignment, which is true, so one expression both
// sets the flag and reports success.
constexpr CommandOption OPTIONS[] = {
    {"--headless", "", "run on emulated time with no window and no audio device",
     [](Options& o, std::string_view, std::string&) { return o.headless = true; }},
    {"--frames", "N", "release held keys and press Esc at retrace N",
     [](Options& o, std::string_view v, std::string& e) {
         // The low bound is 1 because 0 in Options::frames means the option was not given. The
         // count is written straight into the options, so a refused value can leave a partial
         // number there.
         if (parseCount(v, 1, MAX_OPTION_RETRACE, o.frames)) return true;
         e = needsRange("--frames", 1, MAX_OPTION_RETRACE, v);
         return false;
     }},
    pathOption("--input", "FILE", "play the key script FILE", Kind::Path, &Options::input),
    pathOption("--record", "FILE", "write every key event to FILE as a key script", Kind::Output,
               &Options::record),
    pathOption("--trace", "FILE", "write one JSON line per frame to FILE", Kind::Output,
               &Options::trace),
    {"--screenshot", "R:FILE", "save the screen at the start of retrace R as an indexed PNG",
     [](Options& o, std::string_view v, std::string& e) {
         return addRetraceFile("--screenshot", "R:FILE.png", v, o.screenshots, e);
     },
     Kind::Output, nullptr, true},
    {"--save-state", "R:FILE", "save the whole state at retrace R (after its keys) to FILE",
     [](Options& o, std::string_view v, std::string& e) {
         return addRetraceFile("--save-state", "R:FILE", v, o.saveStates, e);
     },
     Kind::Output, nullptr, true},
    pathOption("--load-state", "FILE", "start from the state in FILE instead of power-on",
               Kind::Path, &Options::loadState),
    pathOption("--wav", "FILE", "capture the FM chip's output as 16-bit mono WAV at 49,716 Hz",
               Kind::Output, &Options::wav),
    pathOption("--vgm", "FILE", "capture the FM chip's register writes as a VGM 1.51 file",
               Kind::Output, &Options::vgm),
    pathOption("--opl-log", "FILE", "capture every FM register write as a register script",
               Kind::Output, &Options::oplLog),
    {"--no-sound", "", "run without the FM sound card",
     [](Options& o, std::string_view, std::string&) { return o.noSound = true; }},
    {"--no-vga", "", "run without a VGA adapter (the game refuses to start)",
     [](Options& o, std::string_view, std::string&) { return o.noVga = true; }},
    {"--scale", "N", "window size: N times 320 x 240 (1 to 16; at most the desktop)",
     [](Options& o, std::string_view v, std::string& e) {
         // Read into a 64-bit local because parseCount needs one; the limit of 16 makes the later
         // cast to int lossless. `scale` is set before it is used, as parseCount returns true only
         // after writing it.
         std::uint64_t scale;
         if (!parseCount(v, 1, 16, scale)) {
             e = needsRange("--scale", 1, 16, v);
             return false;
         }
         o.scale = static_cast<int>(scale);
         return true;
     }},
    {"--fullscreen", "", "start in fullscreen",
     [](Options& o, std::string_view, std::string&) { return o.fullscreen = true; }},
    {"--presentation", "MODE",
     "auto, vsync (the frame each display refresh shows) or exact (every retrace)",
     [](Options& o, std::string_view v, std::string& e) {
         // A local takes the result so that `presentation` stays empty, meaning the settings
         // decide, unless a mode was accepted.
         Presentation mode;
         if (!presentationNamed(v, mode)) {
             e = "--presentation needs auto, vsync or exact, got " + quoted(v);
             return false;
         }
         o.presentation = mode;
         return true;
     }},
    pathOption("--config", "FILE", "read the window's settings from FILE (not with --headless)",
               Kind::Path, &Options::config),
    {"--write-config", "", "write the default settings, each explained, to the settings file",
     [](Options& o, std::string_view, std::string&) { return o.writeConfig = true; }},
    pathOption("--export-data", "DIR", "write the game's build-time data into DIR and exit",
               Kind::Path, &Options::exportDirectory),
    {"--help", "", "show this help and exit",
     [](Options& o, std::string_view, std::string&) { return o.help = true; }},
    {"--version", "", "show the version and exit",
     [](Options& o, std::string_view, std::string&) { return o.version = true; }},
};

constexpr std::size_t OPTION_COUNT = std::size(OPTIONS);

// Names must match in full; shortened forms such as --frame are not found. The result points into
// OPTIONS itself, which parseOptions relies on to work out the entry's index.
const CommandOption* findOption(std::string_view name) {
    // Both spellings lead to one entry, so -h followed by --help counts as the same option given
    // twice.
    if (name == "-h") name = "--help";
    for (const CommandOption& option : OPTIONS)
        if (option.name == name) return &option;
    return nullptr;
}

// Checks that hold between options, once all are read (`count` of them).
bool checkCombination(int count, const Options& options, std::string& error) {
    // `count` is the number of options, not of arguments: --export-data DIR counts as 1. An empty
    // string in Options can stand for "not given" because parseOptions refuses empty values.
    if (!options.exportDirectory.empty() && count != 1) {
        error = "--export-data DIR takes no other option";
        return false;
    }
    // Repeats have been refused by now, so with a config file named, a count of 2 can only be
    // --write-config and --config.
    if (options.writeConfig && count != (options.config.empty() ? 1 : 2)) {
        error = "--write-config takes no other option but --config FILE";
        return false;
    }
    if (!options.loadState.empty() && (options.noVga || options.noSound)) {
        error = options.noVga ? "--no-vga" : "--no-sound";
        error +=
            " describes the machine at power-on: it does not go with --load-state, whose "
            "state holds the machine";
        return false;
    }
    if (options.headless && !options.config.empty()) {
        error = "--headless reads no settings file: --config does not go with it";
        return false;
    }
    return true;
}

}  // namespace

// Fills `options` in place and stops at the first fault, so after false some fields may already be
// set and the object should not be used. --help and --version only set flags here: a bad option
// after them still fails the whole line. With no arguments the options stay as the caller passed
// them.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    std::array<bool, OPTION_COUNT> given{};
    int count = 0;
    // Starts at 1 to skip the program's name. A value taken from the following argument moves `i`
    // once more inside the loop but leaves `count` alone.
    for (int i = 1; i < argc; ++i, ++count) {
        std::string_view arg = argv[i];
        // --name=value, the GNU way, as well as --name value.
        std::string_view name = arg;
        // Optional, so that "--trace=" (a value joined but empty) differs from "--trace" (no value
        // joined). The first is refused as needing a value and does not take the next argument
        // instead.
        std::optional<std::string_view> attached;
        // Splits at the first equals sign, so --trace=a=b names the file a=b. Only arguments
        // starting with two dashes are split: -h=x stays whole and is reported as unknown.
        if (std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != arg.npos) {
            name = arg.substr(0, equals);
            attached = arg.substr(equals + 1);
        }
        const CommandOption* option = findOption(name);
        if (!option) {
            error = "unknown option " + quoted(name) + " (see --help)";
            return false;
        }
        // A bare equals sign is enough to be refused here: --headless= fails just as --headless=1
        // does.
        if (attached && option->value.empty()) {
            error = std::string(option->name) + " takes no value";
            return false;
        }
        // The distance from the start of the table is the entry's index, and `given` has one slot
        // for each entry.
        bool& seen = given[static_cast<std::size_t>(option - OPTIONS)];
        if (seen && !option->repeatable) {
            error = std::string(option->name) + " given more than once";
            return false;
        }
        seen = true;
        std::string_view value;
        if (!option->value.empty()) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like: --trace --headless writes the
                // trace to a file named --headless and does not set the headless flag.
                value = argv[++i];
            }
            // Catches three cases at once: no argument left, an empty argument, and nothing after
            // the equals sign.
            if (value.empty()) {
                error = std::string(option->name) + " needs a value";
                return false;
            }
        }
        if (option->path) {
            options.*option->path = value;
        } else if (!option->apply(options, value, error)) {
            return false;
        }
    }
    return checkCombination(count, options, error);
}

// Walks the table rather than the command line, so the order in which different options were typed
// does not show. Nothing is merged: two outputs naming one file both appear, for the caller to
// compare.
std::vector<NamedOutput> outputsOf(const Options& options) {
    std::vector<NamedOutput> outputs;
    for (const CommandOption& option : OPTIONS) {
        if (option.kind != Kind::Output) continue;
        if (option.path && !(options.*option.path).empty())
            outputs.push_back({option.name, options.*option.path, option.path});
        // The repeatable options have no member pointer, so their files are fetched by name from
        // their own lists. Another output option without a `path` would need a branch like these,
        // or its files would be missing from the result.
        if (option.name == "--screenshot")
            for (const ScreenshotRequest& request : options.screenshots)
                outputs.push_back({option.name, request.path});
        if (option.name == "--save-state")
            for (const StateRequest& request : options.saveStates)
                outputs.push_back({option.name, request.path});
    }
    return outputs;
}

namespace {

// The table of options, one line each.
std::string optionsHelp() {
    std::string text;
    constexpr std::size_t HELP_COLUMN = 26;
    for (const CommandOption& option : OPTIONS) {
        std::string line = "  ";
        line += option.name;
        if (!option.value.empty()) {
            line += ' ';
            line += option.value;
        }
        // Pads to the help column but always adds at least one space, so a name and value too long
        // for the column still stay apart from the help text. "  --headless" is 12 characters and
        // gets 14 spaces.
        line.resize(std::max(line.size() + 1, HELP_COLUMN), ' ');
        text += line + std::string(option.help) + "\n";
    }
    return text;
}

// The outputs, the states and the key scripts.
std::string filesHelp() {
    // The raw string opens with a line break, which leaves a blank line between the option table
    // and this text.
    std::string text = R"(
An option's value may follow it (--scale 3) or be joined to it (--scale=3).
Every output is written beside its name, and all are moved into place together
once complete: a run that is refused or fails (exit status 2) leaves the files
you had as they were. Two outputs may not name one file, nor the key script,
the loaded state, the settings file or the window's kept place, volume and
quick state.

A state (--save-state R:FILE) is the whole game and machine at the first wait
point after the start of retrace R, once R's keys are handled, with the keys
pressed since power-on; --load-state FILE goes on from it exactly as the game
would have. In a loaded run --frames still counts from power-on and must be
after the state, key-script events up to the state are passed over, the trace
and WAV go on from the state (the WAV is the tail of the unstopped game's),
VGM and register log open with the chip's registers, and --record writes the
whole game from power-on. --no-vga and --no-sound do not go with --load-state.
A state file that is not whole and of this build is refused (exit status 2).
)";
    // The limits come from the key script's own constants, so the help follows a change to them.
    // The shift by 20 turns bytes into whole MiB and would drop any fraction.
    text += "A key script is at most " + std::to_string(KEY_SCRIPT_MAX_BYTES >> 20) +
            " MiB with lines of at most " + std::to_string(KEY_SCRIPT_MAX_LINE) +
            " bytes, and sends\nat most " + std::to_string(KEY_SCRIPT_BYTES_PER_RETRACE) +
            " key bytes in one retrace; a bytes event sends at most " +
            std::to_string(MAX_EVENT_BYTES) +
            " bytes.\nsc:XX names a key by its make code, 00 to 7F (-sc:XX sends its release).\n";
    return text;
}

}  // namespace

std::string usageText() {
    std::string text = R"(Usage: quorven [OPTION]...
       quorven --export-data DIR
A horizontally scrolling shoot-'em-up for a VGA PC with an OPL2 FM chip.

Options:
)";
    // The pieces are joined in reading order: the option table, the notes on files, the keys, the
    // settings, then signals and exit statuses. The fixed texts carry their own line breaks, so
    // nothing is added between the pieces.
    text += optionsHelp();
    text += filesHelp();
    text += R"(
Game keys (the defaults; the settings file can bind others, and controller
buttons): cursor keys or keypad 8/4/6/2 steer, Ctrl starts a game and fires,
Alt activates the highlighted power-up, Space pauses while held and leaves the
game-over screen, Esc quits.
Window keys: F8 mutes and unmutes, F9 and F10 turn the volume down and up,
F11 toggles fullscreen, F12 saves a screenshot in the current folder, F2 saves
the quick state and F4 loads it ($XDG_STATE_HOME/quorven/quick.state), and
Backspace held rewinds through the last 30 seconds and more. After the first
load or rewind --trace, --wav, --vgm and --opl-log end there; --record holds
the game as finally played.

)";
    text += settingsHelp();
    text += R"(The window's size, place and fullscreen state are kept between runs in
$XDG_STATE_HOME/quorven/ (~/.local/state/...) unless --scale or --fullscreen
is given, and so are the volume and mute of F8 to F10 until the settings
file's volume or mute changes.

Signals: SIGHUP, SIGINT (Ctrl-C) or SIGTERM stops a headless run at the end of
the current pass; its outputs are finished and the exit status is 128 + the
signal (129, 130, 143). In the window SIGINT and SIGTERM close the window, and
SIGHUP stops the run as in a headless one.

Exit status: 0 after Esc, 1 without VGA, 2 for a bad command line or a file that
cannot be read or written, 3 when a headless run does not end within 4,200
retraces of its last Esc, 4 when the window lost its display, 128 + N when
signal N stopped a run.
)";
    return text;
}

std::string versionText() {
    return "quorven 0.1.0\n";
}
