// A core state as a libretro frontend keeps it on disk, so that a state saved in RetroArch loads
// with --load-state. RetroArch (1.14) wraps what the core's retro_serialize wrote:
//
//   container   "RASTATE", version byte 1, then blocks: a 4-byte name, the block's size as a
//               little-endian u32, its bytes, padded to a multiple of 8; "MEM " holds the core's
//               state, "END " (size 0) closes the list, other blocks (achievements) are passed.
//   compression when the frontend compresses states: "#RZIPv", version byte 1, "#", the chunk
//               size (u32), the size of the whole container (u64), then chunks, each a u32 size
//               and a zlib stream of at most one chunk of the container.
//
// Everything is checked against the bytes there are; nothing is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char RETROARCH_STATE_MAGIC[] = "RASTATE";
constexpr char RETROARCH_RZIP_MAGIC[] = "#RZIPv";

// The most bytes a state file may hold: a state with its longest key history, or a frontend's
// file holding one (with room for what the frontend keeps beside it), compressed or not.
std::size_t largestStateFile();

// Whether the bytes begin as a frontend's state file (either layout, or as much of its magic as
// there is).
bool looksLikeFrontendState(const std::vector<std::uint8_t>& bytes);

// Replaces a frontend's state file in `bytes` by the core state it holds. Bytes of neither
// layout are left as they are (true). False, with `error`, when the file is of one of the layouts
// but damaged, or compressed where this build reads no compression.
bool unwrapFrontendState(std::vector<std::uint8_t>& bytes, std::string& error);
