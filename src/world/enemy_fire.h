// Enemy fire by chance, and the enemy shot it makes.
#pragma once

#include <array>

#include "core/fixed16.h"
#include "world/objects.h"

struct Game;

constexpr std::uint16_t ENEMY_SHOT_FRAME_FIRST = 14;
constexpr std::uint16_t ENEMY_SHOT_FRAME_LAST = 17;

struct ShotDirection {
    Fixed16 dx;
    Fixed16 dy;
};

// Sixteen directions of a kind 2 enemy shot, round from right-and-up through up, left and down
// (0.833 pixels straight up, down or left, 0.707 on the diagonals, 0.619 in between). Entries 7
// and 15 are both straight left and there is no straight right, so a kind 2 shot goes left twice
// as often.
inline constexpr std::array<ShotDirection, 16> ENEMY_SHOT_DIRECTIONS = {{
    {38229, -13653},
    {32768, -32768},
    {13653, -38229},
    {0, -54613},
    {-13653, -38229},
    {-32768, -32768},
    {-38229, -13653},
    {-54613, 0},
    {-38229, 13653},
    {-32768, 32768},
    {-13653, 38229},
    {0, 54613},
    {13653, 38229},
    {32768, 32768},
    {38229, 13653},
    {-54613, 0},
}};

// Every enemy draws a random number and may fire, while the ship is active; stops at once when
// the enemy-shot pool is full.
void enemyFire(Game& game);
// Appends an enemy shot at (x, y) flying (vx, vy), its animation at its first frame; nullptr,
// changing nothing, when the pool is full.
Shot* addEnemyShot(ObjectPool<Shot>& pool, Fixed16 x, Fixed16 y, Fixed16 vx, Fixed16 vy);
