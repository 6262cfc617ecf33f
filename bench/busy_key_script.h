// The busy game the benchmarks play: 20,000 retraces of a player's keys (fire held most of the
// time, steering, Alt now and then, Space taps: pauses, new games after a game over), then Esc.
#pragma once

#include <cstdint>
#include <string>

constexpr std::uint64_t BUSY_RETRACES = 20000;

// Segments of 4..43 retraces, each with a fresh choice of held keys (its own small generator, so
// that the script does not depend on the game's).
inline std::string busyKeyScript() {
    const char* const keys[] = {"ctrl", "alt", "up", "down", "left", "right"};
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    std::string script;
    bool held[6] = {};
    for (std::uint64_t r = 2; r + 50 < BUSY_RETRACES;) {
        const std::uint32_t vertical = next(3), horizontal = next(3);
        const bool want[6] = {next(10) < 8,  next(5) == 0,    vertical == 1,
                              vertical == 2, horizontal == 1, horizontal == 2};
        for (int k = 0; k < 6; ++k)
            if (want[k] != held[k]) {
                script += std::to_string(r) + (want[k] ? " +" : " -") + keys[k] + "\n";
                held[k] = want[k];
            }
        const std::uint64_t length = 4 + next(40);
        if (next(12) == 0 && length > 4) {
            script += std::to_string(r + 1) + " +space\n";
            script += std::to_string(r + 3) + " -space\n";
        }
        r += length;
    }
    return script + std::to_string(BUSY_RETRACES) + " +esc\n";
}
