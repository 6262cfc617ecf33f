// Lays a song out as a "SAdT" module, version 9: header with 31 instrument records and their
// names, order list, arpeggio lists, the track-order table, the channel mask and the tracks.
// Channels whose rows are the same in two patterns share one track.
#pragma once

#include <cstdint>
#include <vector>

#include "music/module_format.h"
#include "song_source.h"

// The layout's offsets and sizes are the player's own (music/module_format.h); only the name
// area, which the player never reads, is laid out here.
constexpr std::size_t MODULE_NAME_STRIDE = 17;
constexpr std::uint16_t MODULE_ALL_CHANNELS = 0xFF80;

// The three bytes of a track row.
std::array<std::uint8_t, 3> encodeCell(const Cell& cell);

// The module image of a checked song. Throws SongError when the song needs more than 255
// distinct tracks.
std::vector<std::uint8_t> buildModule(const SongSource& song);
