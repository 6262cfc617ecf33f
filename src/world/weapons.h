// The ship's three weapons with their cooldowns, and the six-slot power-up bar under the play
// area that sets their levels.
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
constexpr std::uint16_t WARNING_FRAMES = 700;

// Player shot kinds: a missile that has stopped homing flies on as kind 0.
constexpr std::uint16_t SHOT_STRAIGHT = 0;
constexpr std::uint16_t SHOT_PLAIN = 1;
constexpr std::uint16_t SHOT_PIERCING = 2;
constexpr std::uint16_t SHOT_HOMING = 4;

constexpr std::uint16_t HOMING_DELAY = 70;   // frames between missile pairs
constexpr std::int16_t HOMING_FRAMES = 280;  // frames a missile steers
constexpr int POWER_BAR_COLUMN = 64;         // screen column of slot 0
constexpr int POWER_BAR_ROW = 180;           // screen row of the bar's top
constexpr int POWER_SLOT_SPACING = 32;       // columns from one slot to the next
constexpr int ICON_WIDTH = 24;
constexpr int ICON_HEIGHT = 18;
constexpr int ICON_BYTES = ICON_WIDTH * ICON_HEIGHT;
constexpr int POWER_ICON_COUNT = 13;
constexpr std::uint8_t ICON_RAMP_FIRST = 64;  // the bar's eight shades, dark to bright
constexpr std::uint8_t ICON_RAMP_LAST = 71;

// Indexed by the speed slot's level + 1.
inline constexpr std::array<Fixed16, 4> SHIP_SPEEDS = {0x10000, 0x18000, 0x28000, 0x40000};
// Indexed by mainLevel.
inline constexpr std::array<std::uint16_t, 5> MAIN_FIRE_DELAYS = {40, 30, 23, 15, 22};
// Indexed by sideLevel; level 0 fires nothing.
inline constexpr std::array<std::uint16_t, 3> SIDE_FIRE_DELAYS = {1, 25, 20};
// The highlight pulse, indexed by highlightPhase / 8.
inline constexpr std::array<std::int16_t, 10> HIGHLIGHT_STEPS = {3, 2, 1, 0, -1, -2, -1, 0, 1, 2};

// Fires each weapon whose cooldown is 0 from the ship's position, and restarts that cooldown.
void fireWeapons(Game& game);
// Appends a player shot with frame := first frame and animCountdown 1; nothing when full.
void addPlayerShot(Game& game, Fixed16 x, Fixed16 y, Fixed16 vx, Fixed16 vy,
                   std::uint16_t firstFrame, std::uint16_t lastFrame, std::uint16_t kind,
                   std::uint16_t target, std::int16_t power, std::int16_t homingFrames);
// Brings each cooldown that is not 0 one frame nearer.
void countDownWeapons(Game& game);
// Activates the next level of the highlighted slot, or fires the special while it is highlighted.
void activatePowerUp(Game& game);
// Destroys every enemy in columns 0..384.
void useSpecial(Game& game);
// Sets the weapon state from the slot's active level (base settings when it has none).
void applyPowerUp(Game& game, int slot);
// Draws the bar from this frame's state, advances the highlight pulse, then runs the timers.
void updatePowerBar(Game& game);
// Writes an 18 x 24 icon at (column, row) of the screen: blank, as it is, or shifted by the
// highlight step within the bar's shades.
void drawIcon(std::uint8_t* videoMemory, std::uint16_t icon, int column, int row,
              std::uint16_t blank, std::int16_t highlightStep);
