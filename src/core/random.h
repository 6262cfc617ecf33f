// The two pseudo-random generators: gameRandom for the star field and every chance decision of
// the game world, cloudRandom for the cloud maps at start-up. Both start from zero and are never
// reseeded, so every run builds the same clouds and stars.
#pragma once

#include <cstdint>

struct GameRandomState {
    std::uint16_t previous = 0;
    std::uint16_t current = 0;
};

struct CloudRandomState {
    std::uint16_t state = 0;
};

// Next value: square, rotate through the overflow bit, xor with the previous value, minus one.
std::uint16_t gameRandom(GameRandomState& random);
// Next value: low ^= high; s += CA53h; high ^= low.
std::uint16_t cloudRandom(CloudRandomState& random);
