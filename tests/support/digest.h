// A 64-bit FNV-1a digest of bytes, for the regression digests of recorded games: small, well
// known and the same on every machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

constexpr std::uint64_t FNV1A_OFFSET_BASIS = 0xCBF29CE484222325ull;
constexpr std::uint64_t FNV1A_PRIME = 0x100000001B3ull;

// Carries on a digest over more bytes (start from FNV1A_OFFSET_BASIS).
constexpr std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = FNV1A_OFFSET_BASIS) {
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * FNV1A_PRIME;
    return hash;
}

static_assert(fnv1a("") == 0xCBF29CE484222325ull);
static_assert(fnv1a("a") == 0xAF63DC4C8601EC8Cull);
static_assert(fnv1a("foobar") == 0x85944171F73967E8ull);

// The digest as 16 lower-case hex digits.
inline std::string digestText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
