// The checksum of state files and the digest of the game's data: XXH64 with seed 0, a fast
// 64-bit hash (docs/STATE_FORMAT.md gives it step by step). Fast enough to run over a whole
// state at every pass.
#pragma once

#include <cstddef>
#include <cstdint>

// The hash of `size` bytes at `data`, continuing from nothing (seed 0).
std::uint64_t checksum64(const void* data, std::size_t size);
