// The six-slot power-up bar under the play area: each slot's icon drawn from the state, blinking
// while its level runs out and pulsing while it is highlighted, and the slots' timers.
#pragma once

#include <array>
#include <cstdint>

struct Game;

constexpr std::uint16_t WARNING_FRAMES = 700;
constexpr int POWER_BAR_COLUMN = 64;    // screen column of slot 0
constexpr int POWER_BAR_ROW = 180;      // screen row of the bar's top
constexpr int POWER_SLOT_SPACING = 32;  // columns from one slot to the next
constexpr int ICON_WIDTH = 24;
constexpr int ICON_HEIGHT = 18;
constexpr int ICON_BYTES = ICON_WIDTH * ICON_HEIGHT;
constexpr int POWER_ICON_COUNT = 13;
constexpr std::uint8_t ICON_RAMP_FIRST = 64;  // the bar's eight shades, dark to bright
constexpr std::uint8_t ICON_RAMP_LAST = 71;

// The highlight pulse, indexed by highlightPhase / 8.
inline constexpr std::array<std::int16_t, 10> HIGHLIGHT_STEPS = {3, 2, 1, 0, -1, -2, -1, 0, 1, 2};

// Draws the bar from this frame's state, advances the highlight pulse, then runs the timers.
void updatePowerBar(Game& game);
// Writes a 24 x 18 icon (ICON_WIDTH x ICON_HEIGHT) with its top left at (column, row) of the
// screen: blank, as it is, or shifted by the highlight step within the bar's shades.
void drawIcon(std::uint8_t* videoMemory, std::uint16_t icon, int column, int row,
              std::uint16_t blank, std::int16_t highlightStep);
