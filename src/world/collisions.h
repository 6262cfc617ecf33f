// The four collision passes, damage, scoring and the game's counters.
#pragma once

#include <cstdint>

struct Game;

struct ScoreState {
    std::int16_t lives = 0;
    std::uint32_t score = 0;
    std::uint32_t highScore = 0;
};

void checkCollisions(Game& game);
void destroyEnemy(Game& game, std::uint16_t index);
