/*
 * Hashes a byte range in three stages: 32-byte stripes go through four separate lanes, the
 * leftover bytes are folded in by eights, fours and ones, and a last mix spreads each bit over the
 * whole word. The sums and products wrap modulo 2^64, and words are read as little-endian, so
 * machines of either byte order get the same value.
 */
#include "state/checksum.h"

#include <bit>
#include <cstring>

#include "state/state_io.h"

namespace {

constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ull;

// Little-endian words; on a little-endian machine a plain load.
std::uint64_t read64(const std::uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    return loadLittleEndian<std::uint64_t>(at);
}

std::uint32_t read32(const std::uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    return loadLittleEndian<std::uint32_t>(at);
}

std::uint64_t round(std::uint64_t acc, std::uint64_t input) {
    acc += input * P2;
    acc = std::rotl(acc, 31);
    return acc * P1;
}

std::uint64_t merge(std::uint64_t acc, std::uint64_t lane) {
    acc ^= round(0, lane);
    return acc * P1 + P4;
}

}  // namespace

std::uint64_t checksum64(const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    const std::uint8_t* const end = at + size;
    std::uint64_t h;
    if (size >= 32) {
        // With seed 0 the lanes start at P1 + P2, P2, 0 and -P1; the last wraps, which unsigned
        // arithmetic defines.
        std::uint64_t v1 = P1 + P2, v2 = P2, v3 = 0, v4 = 0 - P1;
        for (; end - at >= 32; at += 32) {
            v1 = round(v1, read64(at));
            v2 = round(v2, read64(at + 8));
            v3 = round(v3, read64(at + 16));
            v4 = round(v4, read64(at + 24));
        }
        h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        h = merge(merge(merge(merge(h, v1), v2), v3), v4);
    } else {
        h = P5;
    }
    h += size;
    // At most 31 bytes are left here whichever branch ran: 31 go as three words of 8, one of 4 and
    // three single bytes.
    for (; end - at >= 8; at += 8) {
        h ^= round(0, read64(at));
        h = std::rotl(h, 27) * P1 + P4;
    }
    if (end - at >= 4) {
        h ^= static_cast<std::uint64_t>(read32(at)) * P1;
        h = std::rotl(h, 23) * P2 + P3;
        at += 4;
    }
    for (; at < end; ++at) {
        h ^= *at * P5;
        h = std::rotl(h, 11) * P1;
    }
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}
