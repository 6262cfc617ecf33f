// The twelve enemy classes: how much damage an enemy takes, how it fires and what it is worth.
// An enemy's classId (bits 0..14) selects its class.
#pragma once

#include <array>
#include <cstdint>

struct EnemyClass {
    std::int16_t hitPoints;
    std::uint16_t fireKind;  // 1 horizontal toward the ship, 2 one of sixteen directions, else none
    std::uint16_t fireChance;  // fires when a random value is at most this
    std::uint16_t shotSpeed;   // whole pixels per frame
    std::uint16_t scoreValue;
};

constexpr std::uint16_t CLASS_INDEX_MASK = 0x7FFF;

inline constexpr std::array<EnemyClass, 12> ENEMY_CLASSES = {{
    {1, 1, 100, 0, 27},
    {1, 1, 150, 2, 33},
    {1, 1, 450, 3, 45},
    {5, 2, 150, 3, 40},
    {5, 2, 150, 4, 50},
    {5, 2, 100, 5, 55},
    {2, 3, 100, 3, 80},
    {5, 3, 100, 4, 99},
    {20, 4, 300, 4, 222},
    {1, 1, 100, 3, 45},
    {10, 1, 100, 0, 50},
    {32000, 1, 100, 0, 2000},
}};
