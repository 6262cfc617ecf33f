/*
 * Joins the generated tables into one buffer, each behind its four-byte length, and hashes the
 * buffer with checksum64. The work is done at the first call of gameDataDigest, and later calls
 * return the kept value.
 */
#include "state/game_data_digest.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "generated/big_font.h"
#include "generated/music_module.h"
#include "generated/palette.h"
#include "generated/path_points.h"
#include "generated/power_icons.h"
#include "generated/small_font.h"
#include "generated/sprite_bank.h"
#include "generated/texts.h"
#include "generated/wave_script.h"
#include "state/checksum.h"

namespace {

template <typename T, std::size_t N>
void add(std::vector<std::uint8_t>& all, const std::array<T, N>& table) {
    static_assert(sizeof(T) == 1);
    // Each table's length goes first, so that bytes moved from one table to the next count.
    for (int i = 0; i < 4; ++i)
        all.push_back(static_cast<std::uint8_t>(N >> (8 * i)));
    for (T byte : table)
        all.push_back(static_cast<std::uint8_t>(byte));
}

std::uint64_t computeDigest() {
    std::vector<std::uint8_t> all;
    // The order of these calls is part of the digest: swapping two tables changes the value, so
    // that states saved before no longer match.
    add(all, GAME_PALETTE);
    add(all, SPRITE_BANK);
    add(all, SmallFont);
    add(all, BigFont);
    add(all, POWER_ICONS);
    add(all, STATUS_LABEL);
    for (const auto& line : CREDITS_LINES)
        add(all, line);
    add(all, GAME_OVER_LINE);
    add(all, GET_READY_LINE);
    add(all, LIVES_LINE);
    add(all, PATH_POINT_BYTES);
    add(all, WAVE_SCRIPT);
    add(all, MUSIC_MODULE);
    return checksum64(all.data(), all.size());
}

}  // namespace

std::uint64_t gameDataDigest() {
    // A local static is initialised once, even if several threads make the first call together.
    static const std::uint64_t digest = computeDigest();
    return digest;
}
