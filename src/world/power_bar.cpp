#include "world/power_bar.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "generated/power_icons.h"
#include "world/weapons.h"

namespace {

constexpr std::uint16_t HIGHLIGHT_CYCLE = 80;

std::uint8_t shiftShade(std::uint8_t pixel, std::int16_t step) {
    if (pixel == 0) return 0;
    auto shifted = static_cast<std::uint8_t>(pixel + static_cast<std::uint8_t>(step));
    return std::clamp(shifted, ICON_RAMP_FIRST, ICON_RAMP_LAST);
}

}  // namespace

void updatePowerBar(Game& game) {
    WeaponState& weapons = game.world.weapons;
    std::uint8_t* screen = videoMemory(game.machine);
    // Drawn from the state before this frame's timer step.
    for (int i = POWER_SLOTS - 1; i >= 0; --i) {
        const PowerSlot& slot = weapons.powerSlots[i];
        // Only a running level blinks: a shield used up by ramming keeps its timer where it
        // stopped, and an idle slot must not stay blank because that timer is odd.
        bool warning = slot.level != -1 && slot.timer < WARNING_FRAMES;
        std::uint16_t blank = warning ? slot.timer & 1 : 0;
        std::int16_t step =
            weapons.selectedSlot - 1 == i ? HIGHLIGHT_STEPS[weapons.highlightPhase / 8] : 0;
        drawIcon(screen, slot.icons[slot.nextLevel], POWER_BAR_COLUMN + POWER_SLOT_SPACING * i,
                 POWER_BAR_ROW, blank, step);
    }
    weapons.highlightPhase = static_cast<std::uint16_t>(weapons.highlightPhase + 2);
    if (weapons.highlightPhase == HIGHLIGHT_CYCLE) weapons.highlightPhase = 0;
    for (int i = POWER_SLOTS - 1; i >= 0; --i) {
        PowerSlot& slot = weapons.powerSlots[i];
        if (slot.level == -1) continue;
        --slot.timer;
        if (slot.timer == 0) {
            // Run out: fall back one level, which lasts its duration plus the warning.
            slot.nextLevel = static_cast<std::uint16_t>(slot.level);
            --slot.level;
            slot.timer = static_cast<std::uint16_t>(slot.duration + WARNING_FRAMES);
            applyPowerUp(game, i);
        } else if (slot.timer == WARNING_FRAMES) {
            // The warning: the slot shows the active level, and activating it refreshes it.
            --slot.nextLevel;
        }
    }
}

void drawIcon(std::uint8_t* videoMemory, std::uint16_t icon, int column, int row,
              std::uint16_t blank, std::int16_t highlightStep) {
    const std::uint8_t* pixels = POWER_ICONS.data() + icon * ICON_BYTES;
    for (int y = 0; y < ICON_HEIGHT; ++y) {
        std::uint8_t* out = videoMemory + (row + y) * SCREEN_WIDTH + column;
        const std::uint8_t* in = pixels + y * ICON_WIDTH;
        if (blank != 0) {
            std::memset(out, 0, ICON_WIDTH);
        } else if (highlightStep == 0) {
            std::memcpy(out, in, ICON_WIDTH);  // opaque: its 0 pixels are written too
        } else {
            for (int x = 0; x < ICON_WIDTH; ++x)
                out[x] = shiftShade(in[x], highlightStep);
        }
    }
}
