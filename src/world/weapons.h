// The ship's three weapons with their cooldowns, and the six-slot power-up bar under the play
// area that sets their levels.
#pragma once

#include <array>
#include <cstdint>

#include "video/fixed16.h"

struct Game;

constexpr int SLOT_SPEED = 0;
constexpr int SLOT_MAIN = 1;
constexpr int SLOT_SIDE = 2;
constexpr int SLOT_SPECIAL = 3;
constexpr int SLOT_HOMING = 4;
constexpr int SLOT_SHIELD = 5;
constexpr int POWER_SLOTS = 6;
constexpr std::uint16_t WARNING_FRAMES = 700;

struct PowerSlot {
    std::uint16_t maxLevel;
    std::int16_t level;
    std::uint16_t nextLevel;
    std::uint16_t timer;
    std::uint16_t duration;
    std::array<std::uint16_t, 5> icons;
};

// The slots as the program starts.
inline constexpr std::array<PowerSlot, POWER_SLOTS> INITIAL_POWER_SLOTS = {{
    {3, -1, 0, 32000, 33600, {1, 2, 3, 0, 0}},
    {4, -1, 0, 32000, 25200, {4, 5, 6, 7, 0}},
    {2, -1, 0, 32000, 12600, {8, 9, 0, 0, 0}},
    {1, -1, 0, 0, 0, {10, 0, 0, 0, 0}},
    {1, -1, 0, 0, 4200, {11, 0, 0, 0, 0}},
    {1, -1, 0, 32000, 4200, {12, 0, 0, 0, 0}},
}};

struct WeaponState {
    Fixed16 shipSpeed = 0;
    std::uint16_t mainLevel = 0;
    std::uint16_t mainDelay = 0;
    std::uint16_t mainCooldown = 0;
    std::uint16_t sideLevel = 0;
    std::uint16_t sideDelay = 0;
    std::uint16_t sideCooldown = 0;
    std::uint16_t homingLevel = 0;
    std::uint16_t homingCooldown = 0;
    std::uint16_t shieldLevel = 0;
    std::uint16_t selectedSlot = 0;
    std::uint16_t highlightPhase = 0;
    std::array<PowerSlot, POWER_SLOTS> powerSlots = INITIAL_POWER_SLOTS;
};

void fireWeapons(Game& game);
void countDownWeapons(Game& game);
void activatePowerUp(Game& game);
void updatePowerBar(Game& game);
