// Lays a song out as a "SAdT" module, version 9: header with 31 instrument records and their
// names, order list, arpeggio lists, the track-order table, the channel mask and the tracks.
// Channels whose rows are the same in two patterns share one track.
#pragma once

#include <cstdint>
#include <vector>

#include "song_source.h"

constexpr std::size_t MODULE_INSTRUMENTS_OFFSET = 0x005;
constexpr std::size_t MODULE_INSTRUMENT_SIZE = 15;
constexpr std::size_t MODULE_NAMES_OFFSET = 0x1D6;
constexpr std::size_t MODULE_NAME_STRIDE = 17;
constexpr std::size_t MODULE_ORDER_OFFSET = 0x3C6;
constexpr std::size_t MODULE_PATTERN_COUNT_OFFSET = 0x446;
constexpr std::size_t MODULE_LENGTH_OFFSET = 0x448;
constexpr std::size_t MODULE_RESTART_OFFSET = 0x449;
constexpr std::size_t MODULE_TEMPO_OFFSET = 0x44A;
constexpr std::size_t MODULE_ARPEGGIO_VALUES_OFFSET = 0x44C;
constexpr std::size_t MODULE_ARPEGGIO_COMMANDS_OFFSET = 0x54C;
constexpr std::size_t MODULE_TRACK_ORDER_OFFSET = 0x64C;
constexpr std::size_t MODULE_CHANNEL_MASK_OFFSET = 0x88C;
constexpr std::size_t MODULE_TRACKS_OFFSET = 0x88E;
constexpr std::size_t MODULE_TRACK_SIZE = 192;
constexpr std::uint16_t MODULE_ALL_CHANNELS = 0xFF80;
constexpr int MODULE_MAX_TRACKS = 255;

// The three bytes of a track row.
std::array<std::uint8_t, 3> encodeCell(const Cell& cell);

// The module image of a checked song. Throws SongError when the song needs more than 255
// distinct tracks.
std::vector<std::uint8_t> buildModule(const SongSource& song);
