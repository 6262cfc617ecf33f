// Enemy fire by chance, and the homing step of the ship's missiles.
#pragma once

#include <array>

#include "core/fixed16.h"
#include "world/objects.h"

struct Game;

constexpr Fixed16 HOMING_PULL = 3840;
constexpr Fixed16 HOMING_NORM = 2048;

struct ShotDirection {
    Fixed16 dx;
    Fixed16 dy;
};

// Sixteen directions of a kind 2 enemy shot, each 0.833 pixels long. Entries 7 and 15 are both
// straight left and there is no straight right, so a kind 2 shot goes left twice as often.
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
// Moves one player shot: a missile with homing frames left steers toward the enemy at its target
// index (if that index is in the pool), everything else flies in a straight line.
void movePlayerShot(Shot& shot, const ObjectPool<Enemy>& enemies);
// Pulls the shot toward (tx, ty) and renormalises its speed around sqrt(8) pixels per frame, then
// moves it; leaves it unchanged when it stands on the target or its new speed would be 0.
void homeShot(Shot& shot, Fixed16 tx, Fixed16 ty);
