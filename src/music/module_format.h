// The "SAdT" music module (version 9) as the player reads it, in place: one contiguous block,
// offsets from its first byte, multi-byte fields little-endian.
//
//   000h    4  magic "SAdT"                 (not read)
//   004h    1  format version 9             (not read)
//   005h  465  31 instrument records of 15 bytes; instrument n at 5 + 15 (n - 1)
//   1D6h  496  instrument names             (not read)
//   3C6h  128  order list: pattern 0..63 for each order position 0..127
//   446h    2  patterns used                (not read)
//   448h    1  song length 1..128
//   449h    1  restart position
//   44Ah    2  tempo in beats per minute (low byte used)
//   44Ch  256  arpeggio values
//   54Ch  256  arpeggio commands
//   64Ch  576  track order table: 64 patterns x 9 channels, track number per channel, 0 = none
//   88Ch    2  channel mask: bit 15 = channel 0 ... bit 7 = channel 8
//   88Eh  192  tracks 1, 2, ...: 64 rows of 3 bytes each
//
// Track row:  byte 0 = nnnnnnni  byte 1 = iiiieeee  byte 2 = parameter
//   note n (0 none, 1..96, 97..112 sound as 96), instrument i (5 bits, 0 none), effect e.
//
// The player trusts the module it is given but keeps every read inside the block: values outside
// the format's limits are clamped where they are read (song length, restart, order entries,
// track numbers, break rows, jump targets; notes above 112 sound as note 96). Modules that come
// from outside the build go through validateModule first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr std::size_t MODULE_INSTRUMENTS = 0x005;
constexpr std::size_t INSTRUMENT_RECORD_SIZE = 15;
constexpr int INSTRUMENT_COUNT = 31;
constexpr std::size_t MODULE_INSTRUMENT_NAMES = 0x1D6;
constexpr std::size_t MODULE_ORDER_LIST = 0x3C6;
constexpr int ORDER_LIST_LENGTH = 128;
constexpr std::size_t MODULE_PATTERNS_USED = 0x446;
constexpr std::size_t MODULE_SONG_LENGTH = 0x448;
constexpr std::size_t MODULE_RESTART_POSITION = 0x449;
constexpr std::size_t MODULE_TEMPO = 0x44A;
constexpr std::size_t MODULE_ARPEGGIO_VALUES = 0x44C;
constexpr std::size_t MODULE_ARPEGGIO_COMMANDS = 0x54C;
constexpr std::size_t MODULE_TRACK_ORDER = 0x64C;
constexpr int PATTERN_COUNT = 64;
constexpr int CHANNEL_COUNT = 9;
constexpr std::size_t MODULE_CHANNEL_MASK = 0x88C;
constexpr std::size_t MODULE_TRACKS = 0x88E;  // also the size of a module without tracks
constexpr int ROWS_PER_TRACK = 64;
constexpr std::size_t TRACK_ROW_SIZE = 3;
constexpr std::size_t TRACK_SIZE = ROWS_PER_TRACK * TRACK_ROW_SIZE;
constexpr int MAX_TRACKS = 255;
constexpr std::uint8_t MAX_ROW_NOTE = 112;

static_assert(MODULE_INSTRUMENTS + INSTRUMENT_COUNT * INSTRUMENT_RECORD_SIZE ==
              MODULE_INSTRUMENT_NAMES);
static_assert(MODULE_INSTRUMENT_NAMES + 496 == MODULE_ORDER_LIST);
static_assert(MODULE_ORDER_LIST + ORDER_LIST_LENGTH == MODULE_PATTERNS_USED);
static_assert(MODULE_ARPEGGIO_VALUES + 256 == MODULE_ARPEGGIO_COMMANDS);
static_assert(MODULE_ARPEGGIO_COMMANDS + 256 == MODULE_TRACK_ORDER);
static_assert(MODULE_TRACK_ORDER + PATTERN_COUNT * CHANNEL_COUNT == MODULE_CHANNEL_MASK);
static_assert(MODULE_CHANNEL_MASK + 2 == MODULE_TRACKS);

// An instrument record, byte by byte. Bytes 0-10 are register values for the channel that plays
// it; each operator register comes as a pair, the modulator's byte and then the carrier's.
//
//   0      feedback and connection       to C0h + channel
//   1, 2   character (AM VIB EGT KSR MULT) to 20h + operator
//   3, 4   attack and decay rates         to 60h + operator
//   5, 6   sustain level, release rate    to 80h + operator
//   7, 8   waveform                       to E0h + operator
//   9, 10  key-scale bits (7-6) to 40h + operator; level bits (5-0): the channel's starting level
//   11     arpeggio list start position, 0 = no list
//   12     arpeggio speed, ticks between list steps (0 counts as 1)
//   13-14  not read
struct OperatorPair {
    std::uint8_t modulator;
    std::uint8_t carrier;
};
struct InstrumentRecord {
    std::uint8_t feedback;
    OperatorPair character;
    OperatorPair attackDecay;
    OperatorPair sustainRelease;
    OperatorPair waveform;
    OperatorPair level;
    std::uint8_t arpeggioStart;
    std::uint8_t arpeggioSpeed;
    std::uint8_t unread[2];
};
static_assert(sizeof(InstrumentRecord) == INSTRUMENT_RECORD_SIZE);
static_assert(offsetof(InstrumentRecord, character) == 1);
static_assert(offsetof(InstrumentRecord, attackDecay) == 3);
static_assert(offsetof(InstrumentRecord, sustainRelease) == 5);
static_assert(offsetof(InstrumentRecord, waveform) == 7);
static_assert(offsetof(InstrumentRecord, level) == 9);
static_assert(offsetof(InstrumentRecord, arpeggioStart) == 11);
static_assert(offsetof(InstrumentRecord, arpeggioSpeed) == 12);

// Arpeggio list commands (values 0..44 other than these set waveforms or do nothing).
constexpr std::uint8_t ARPEGGIO_RESTRIKE = 251;
constexpr std::uint8_t ARPEGGIO_SET_VOLUME = 252;
constexpr std::uint8_t ARPEGGIO_KEY_OFF = 253;
constexpr std::uint8_t ARPEGGIO_JUMP = 254;
constexpr std::uint8_t ARPEGGIO_END = 255;
constexpr std::uint8_t ARPEGGIO_WAVEFORM_LAST = 44;

// A module image handed to the player: where it starts and how many whole tracks it holds.
// An empty MusicModule (image null) stands for no module.
struct MusicModule {
    const std::uint8_t* image = nullptr;
    std::uint8_t trackCount = 0;  // tracks present in the block, at most 255
};

// The sixteen row effects by number (music/effects.h says what each does). Effect 0 with
// parameter 0 is no effect at all.
enum RowEffect : std::uint8_t {
    EFFECT_ARPEGGIO = 0x0,
    EFFECT_PITCH_SLIDE_UP = 0x1,
    EFFECT_PITCH_SLIDE_DOWN = 0x2,
    EFFECT_TONE_PORTAMENTO = 0x3,
    EFFECT_VIBRATO = 0x4,
    EFFECT_VOLUME_SLIDE_PORTAMENTO = 0x5,
    EFFECT_VOLUME_SLIDE_VIBRATO = 0x6,
    EFFECT_NONE_7 = 0x7,
    EFFECT_KEY_OFF = 0x8,
    EFFECT_NONE_9 = 0x9,
    EFFECT_VOLUME_SLIDE = 0xA,
    EFFECT_POSITION_JUMP = 0xB,
    EFFECT_SET_VOLUME = 0xC,
    EFFECT_PATTERN_BREAK = 0xD,
    EFFECT_NONE_E = 0xE,
    EFFECT_SPEED_OR_TEMPO = 0xF,
};

struct TrackRow {
    std::uint8_t note = 0;        // 0..127, 0 = none
    std::uint8_t instrument = 0;  // 0..31, 0 = none
    std::uint8_t effect = 0;      // a RowEffect, 0..15
    std::uint8_t parameter = 0;
};

// The module in a block of `size` bytes; empty when the block cannot hold the header.
MusicModule moduleInBlock(const std::uint8_t* block, std::size_t size);
bool hasModule(const MusicModule& module);

TrackRow decodeTrackRow(const std::uint8_t* bytes);
// True when the mask claims the channel (bit 15 - channel).
constexpr bool maskHasChannel(std::uint16_t mask, int channel) {
    return (mask >> (15 - channel)) & 1u;
}

// Fields, clamped into the format's limits so that every later read stays inside the block.
std::uint8_t songLength(const MusicModule& module);       // 1..128
std::uint8_t restartPosition(const MusicModule& module);  // below the song length, else 0
std::uint8_t orderEntry(const MusicModule& module, std::uint8_t position);  // pattern 0..63
std::uint16_t moduleTempo(const MusicModule& module);
std::uint16_t channelMask(const MusicModule& module);
const std::uint8_t* instrumentRecord(const MusicModule& module, std::uint8_t instrument);  // 1..31
// The record at instrumentRecord, by field.
InstrumentRecord readInstrument(const MusicModule& module, std::uint8_t instrument);
const std::uint8_t* patternTrackRow(const MusicModule& module, std::uint8_t pattern);  // 9 bytes
std::uint8_t arpeggioCommand(const MusicModule& module, std::uint8_t position);
std::uint8_t arpeggioValue(const MusicModule& module, std::uint8_t position);
// Row `row` (0..63) of track `track`; a track number beyond the block reads as no track (false).
bool readTrackRow(const MusicModule& module, std::uint8_t track, std::uint8_t row, TrackRow& out);

// Checks a module from outside the build against the format's limits, over everything the player
// would play. Returns an empty string for a good module, else the first fault in words.
std::string validateModule(std::span<const std::uint8_t> block);
