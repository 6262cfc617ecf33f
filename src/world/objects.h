// What the world does with its objects (the records and pools are in game/world_state.h):
// moving, animating and drawing them, and adding explosions and capsules. Every pass over a pool
// runs from the last record to the first, so that removals during the pass are safe.
#pragma once

#include <array>
#include <cstdint>

#include "core/fixed16.h"
#include "game/world_state.h"

struct Game;

constexpr std::int16_t ANIM_RELOAD = 4;
constexpr std::uint16_t DROPS_CAPSULE = 0x8000;

// Sprite frames of the ship, the explosions and the capsules.
constexpr std::uint16_t SHIP_FIRST_FRAME = 1;
constexpr std::uint16_t SHIP_LAST_FRAME = 12;
constexpr std::uint16_t EXPLOSION_FIRST_FRAME = 31;
constexpr std::uint16_t EXPLOSION_LAST_FRAME = 39;
constexpr std::uint16_t CAPSULE_FIRST_FRAME = 44;
constexpr std::uint16_t CAPSULE_LAST_FRAME = 52;
// Frames a companion explosion waits before it shows.
constexpr std::int16_t COMPANION_DELAY = 10;

// Straight-line motion of a shot: x += vx, then y += vy, wrapping in 32 bits.
inline void moveStraight(Shot& shot) {
    shot.x = fixedAdd(shot.x, shot.vx);
    shot.y = fixedAdd(shot.y, shot.vy);
}

// Moves shots, enemies (path step and wave scroll) and capsules, and removes those that leave
// the field; nothing moves while the ship enters.
void moveObjects(Game& game);
// Advances every animation; explosions wait out their delay and are removed after frame 39.
void animateObjects(Game& game);
// Draws enemy shots, player shots, capsules, enemies, the ship, then the explosions whose delay
// has run out.
void drawObjects(Game& game);
// An explosion at (x, y); one in four gets a delayed companion nearby.
void addExplosion(Game& game, Fixed16 x, Fixed16 y);
// A capsule a few pixels from (x, y).
void addCapsule(Game& game, Fixed16 x, Fixed16 y);
