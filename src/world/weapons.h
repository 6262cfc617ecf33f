// The ship's three weapons with their cooldowns, and the power-ups that set their levels (the
// bar that shows them is world/power_bar.h).
#pragma once

#include <array>
#include <cstdint>

#include "core/fixed16.h"
#include "game/world_state.h"

struct Game;

constexpr int SLOT_SPEED = 0;
constexpr int SLOT_MAIN = 1;
constexpr int SLOT_SIDE = 2;
constexpr int SLOT_SPECIAL = 3;
constexpr int SLOT_HOMING = 4;
constexpr int SLOT_SHIELD = 5;

// Player shot kinds: a missile that has stopped homing flies on as kind 0.
constexpr std::uint16_t SHOT_STRAIGHT = 0;
constexpr std::uint16_t SHOT_PLAIN = 1;
constexpr std::uint16_t SHOT_PIERCING = 2;
constexpr std::uint16_t SHOT_HOMING = 4;

constexpr std::uint16_t HOMING_DELAY = 70;   // frames between missile pairs
constexpr std::int16_t HOMING_FRAMES = 280;  // frames a missile steers

// Indexed by the speed slot's level + 1.
inline constexpr std::array<Fixed16, 4> SHIP_SPEEDS = {0x10000, 0x18000, 0x28000, 0x40000};
// Indexed by mainLevel.
inline constexpr std::array<std::uint16_t, 5> MAIN_FIRE_DELAYS = {40, 30, 23, 15, 22};
// Indexed by sideLevel; level 0 fires nothing.
inline constexpr std::array<std::uint16_t, 3> SIDE_FIRE_DELAYS = {1, 25, 20};

// Fires each weapon whose cooldown is 0 from the ship's position, and restarts that cooldown.
void fireWeapons(Game& game);
// A player shot as a weapon fires it.
struct NewPlayerShot {
    Fixed16 x = 0;
    Fixed16 y = 0;
    Fixed16 vx = 0;
    Fixed16 vy = 0;
    std::uint16_t firstFrame = 0;
    std::uint16_t lastFrame = 0;
    std::uint16_t kind = SHOT_PLAIN;
    std::uint16_t target = 0;  // a missile's enemy, by pool index
    std::int16_t power = 1;
    std::int16_t homingFrames = 0;
};

// Appends a player shot with frame := first frame and animCountdown 1; nothing when full.
void addPlayerShot(Game& game, const NewPlayerShot& shot);
// Brings each cooldown that is not 0 one frame nearer.
void countDownWeapons(Game& game);
// Activates the next level of the highlighted slot, or fires the special while it is highlighted.
void activatePowerUp(Game& game);
// Destroys every enemy in columns 0..384.
void useSpecial(Game& game);
// Sets the weapon state from the slot's active level (base settings when it has none).
void applyPowerUp(Game& game, int slot);
