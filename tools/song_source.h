// The song's text source: instruments with their register bytes named, patterns written as
// tracker rows, and the order list. Reading checks every rule a module must keep to play as
// written, and refuses a source that breaks one with the file, the line and the fault.
//
// Directives, one a line ('#' starts a comment):
//   tempo 175                      beats per minute (the player's timer rate; 0..255)
//   restart 0                      the order position that follows the last one
//   order 0 1 2 1 ...              order positions in play order (more lines continue the list)
//   instrument N "name"            N = 1..31, name of up to 16 characters; then three lines:
//     channel   feedback=0..7 connection=fm|additive
//     modulator multiple=0..15 attack=0..15 decay=0..15 sustain=0..15 release=0..15
//               envelope=sustained|percussive wave=sine|half|absolute|quarter
//               keyScale=0|1.5|3|6 attenuation=0..63 [tremolo=on] [vibrato=on] [keyScaleRate=on]
//     carrier   the same fields
//   pattern N "name"               N = 0..63; then 64 rows "RR cell cell ... cell", RR = 00..63,
//                                  one cell per channel 0..8: "NNN II EPP"
//     NNN  note: C-4, C#4 ... B-7 (octave 0..7), or --- for none
//     II   instrument 01..31, or .. for none
//     EPP  effect 0..F and its parameter in hex (A0F, 047), or ... for none
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int SONG_CHANNELS = 9;
constexpr int SONG_ROWS = 64;
constexpr int SONG_PATTERNS = 64;
constexpr int SONG_INSTRUMENTS = 31;
constexpr int SONG_MAX_ORDER = 128;
constexpr int SONG_NAME_LENGTH = 16;
constexpr int SONG_NAMED_INSTRUMENTS = 29;  // the name area holds 29 names of 17 bytes
constexpr int SONG_HIGHEST_NOTE = 96;

// A fault in the source, at a line of a file (line 0: the file as a whole).
struct SongError : std::runtime_error {
    SongError(const std::string& file_, int line_, const std::string& fault_)
        : std::runtime_error(file_ + ":" + std::to_string(line_) + ": " + fault_),
          file(file_),
          line(line_),
          fault(fault_) {}
    std::string file;
    int line;
    std::string fault;
};

// Where a piece of the source was written.
struct SourcePlace {
    std::string file;
    int line = 0;
};

// The instrument's bytes in the order of the module's record: C0h, 20h mod/car, 60h mod/car,
// 80h mod/car, E0h mod/car, 40h mod/car.
struct InstrumentSource {
    bool defined = false;
    std::string name;
    std::array<std::uint8_t, 11> registers{};
    SourcePlace place;
};

struct Cell {
    std::uint8_t note = 0;        // 0 = none, 1..96
    std::uint8_t instrument = 0;  // 0 = none, 1..31
    std::uint8_t effect = 0;      // 0..15
    std::uint8_t parameter = 0;   // 0..255
    bool operator==(const Cell&) const = default;
};

using Row = std::array<Cell, SONG_CHANNELS>;

struct PatternSource {
    bool defined = false;
    std::string name;
    std::array<Row, SONG_ROWS> rows{};
    std::array<SourcePlace, SONG_ROWS> rowPlaces{};
    SourcePlace place;
};

struct SongSource {
    std::array<InstrumentSource, SONG_INSTRUMENTS + 1> instruments{};  // index 1..31
    std::array<PatternSource, SONG_PATTERNS> patterns{};
    std::vector<std::uint8_t> order;
    int tempo = -1;    // -1 until given
    int restart = -1;  // -1 until given
    SourcePlace orderPlace;
    SourcePlace restartPlace;
};

// Reads the source files in turn as one song, then checks the rules that span them (order list
// against the patterns, instruments named by rows, jumps and breaks, a note struck on a channel
// that has no instrument yet in play order). Throws SongError at the first fault.
SongSource readSong(const std::vector<std::string>& paths);

// The same from texts in memory, each with the name its faults are reported under.
struct SourceText {
    std::string name;
    std::string text;
};
SongSource parseSong(const std::vector<SourceText>& sources);

// The note's name as the source writes it ("C-4", "C#4"; "---" for 0).
std::string noteName(std::uint8_t note);
