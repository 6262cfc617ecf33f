#include "world/weapons.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "generated/power_icons.h"
#include "world/collisions.h"

namespace {

constexpr Fixed16 SHOT_SPEED = 0x50000;  // 5.0: main gun and side gun level 1
constexpr Fixed16 DIAGONAL = 0x30000;    // 3.0: the components of side gun level 2
constexpr Fixed16 MISSILE = 0x20000;     // 2.0: the components of a missile's first velocity
constexpr std::uint16_t PLAIN_FRAME = 13;
constexpr std::uint16_t SIDE_FRAME = 18;  // side shots and missiles
constexpr std::uint16_t PIERCING_FIRST = 19;
constexpr std::uint16_t PIERCING_LAST = 22;
constexpr std::int16_t PIERCING_POWER = 4;
constexpr std::int16_t MISSILE_POWER = 3;
constexpr std::uint16_t LAST_PLAIN_LEVEL = 2;
constexpr std::uint16_t SPREAD_LEVEL = 3;
constexpr std::uint16_t PIERCING_LEVEL = 4;
constexpr std::uint16_t HIGHLIGHT_CYCLE = 80;
constexpr std::uint16_t SPECIAL_LAST_COLUMN = 384;

struct Velocity {
    Fixed16 vx;
    Fixed16 vy;
};

// Up, backwards, down.
constexpr std::array<Velocity, 3> SIDE_VOLLEY_1 = {{
    {0, -SHOT_SPEED},
    {-SHOT_SPEED, 0},
    {0, SHOT_SPEED},
}};
// The four diagonals, from up-forward round to down-forward.
constexpr std::array<Velocity, 4> SIDE_VOLLEY_2 = {{
    {DIAGONAL, -DIAGONAL},
    {-DIAGONAL, -DIAGONAL},
    {-DIAGONAL, DIAGONAL},
    {DIAGONAL, DIAGONAL},
}};
// Downward first, then upward.
constexpr std::array<Velocity, 2> MISSILE_PAIR = {{
    {MISSILE, MISSILE},
    {MISSILE, -MISSILE},
}};

void addPlainShot(Game& game, Fixed16 x, Fixed16 y, Velocity v, std::uint16_t frame) {
    addPlayerShot(game, x, y, v.vx, v.vy, frame, frame, SHOT_PLAIN, 0, 1, 0);
}

void fireMainGun(Game& game, const PlayerShip& ship) {
    const WeaponState& weapons = game.world.weapons;
    const Velocity ahead = {SHOT_SPEED, 0};
    if (weapons.mainLevel == SPREAD_LEVEL) {
        // A random row offset of -3, -1, +1 or +3 pixels.
        int r = gameRandom(game.video.gameRandom) & 3;
        addPlainShot(game, ship.x, fixedAdd(ship.y, fixedFromInt(r * 2 - 3)), ahead, PLAIN_FRAME);
    } else if (weapons.mainLevel == PIERCING_LEVEL) {
        addPlayerShot(game, ship.x, ship.y, SHOT_SPEED, 0, PIERCING_FIRST, PIERCING_LAST,
                      SHOT_PIERCING, 0, PIERCING_POWER, 0);
    } else if (weapons.mainLevel <= LAST_PLAIN_LEVEL) {
        addPlainShot(game, ship.x, ship.y, ahead, PLAIN_FRAME);
    }
}

void fireSideGun(Game& game, const PlayerShip& ship) {
    std::uint16_t level = game.world.weapons.sideLevel;
    if (level == 1) {
        for (const Velocity& v : SIDE_VOLLEY_1)
            addPlainShot(game, ship.x, ship.y, v, SIDE_FRAME);
    } else if (level == 2) {
        for (const Velocity& v : SIDE_VOLLEY_2)
            addPlainShot(game, ship.x, ship.y, v, SIDE_FRAME);
    }
}

void fireMissiles(Game& game, const PlayerShip& ship) {
    for (const Velocity& v : MISSILE_PAIR) {
        // Each missile picks its own enemy by index, 0 when there are none.
        std::uint32_t r = gameRandom(game.video.gameRandom) & 255;
        auto target = static_cast<std::uint16_t>(r * game.world.pools.enemyPool.count / 256);
        addPlayerShot(game, ship.x, ship.y, v.vx, v.vy, SIDE_FRAME, SIDE_FRAME, SHOT_HOMING, target,
                      MISSILE_POWER, HOMING_FRAMES);
    }
}

std::uint8_t shiftShade(std::uint8_t pixel, std::int16_t step) {
    if (pixel == 0) return 0;
    auto shifted = static_cast<std::uint8_t>(pixel + static_cast<std::uint8_t>(step));
    return std::clamp(shifted, ICON_RAMP_FIRST, ICON_RAMP_LAST);
}

}  // namespace

void addPlayerShot(Game& game, Fixed16 x, Fixed16 y, Fixed16 vx, Fixed16 vy,
                   std::uint16_t firstFrame, std::uint16_t lastFrame, std::uint16_t kind,
                   std::uint16_t target, std::int16_t power, std::int16_t homingFrames) {
    Shot* shot = game.world.pools.playerShotPool.append();
    if (shot == nullptr) return;
    shot->x = x;
    shot->y = y;
    shot->firstFrame = firstFrame;
    shot->lastFrame = lastFrame;
    shot->frame = firstFrame;
    shot->animCountdown = 1;
    shot->kind = kind;
    shot->vx = vx;
    shot->vy = vy;
    shot->target = target;
    shot->power = power;
    shot->homingFrames = homingFrames;
}

void fireWeapons(Game& game) {
    WeaponState& weapons = game.world.weapons;
    const PlayerShip& ship = game.world.pools.shipPool[0];
    if (weapons.mainCooldown == 0) {
        weapons.mainCooldown = weapons.mainDelay;
        fireMainGun(game, ship);
    }
    if (weapons.sideCooldown == 0) {
        weapons.sideCooldown = weapons.sideDelay;
        fireSideGun(game, ship);
    }
    if (weapons.homingCooldown == 0) {
        weapons.homingCooldown = HOMING_DELAY;
        if (weapons.homingLevel == 1) fireMissiles(game, ship);
    }
}

void countDownWeapons(Game& game) {
    WeaponState& weapons = game.world.weapons;
    for (std::uint16_t* cooldown :
         {&weapons.mainCooldown, &weapons.sideCooldown, &weapons.homingCooldown})
        if (*cooldown != 0) --*cooldown;
}

void activatePowerUp(Game& game) {
    WeaponState& weapons = game.world.weapons;
    if (weapons.selectedSlot == 0) return;
    int i = weapons.selectedSlot - 1;
    // The special changes no record and keeps its selection: it acts in every frame Alt is held.
    if (i == SLOT_SPECIAL) {
        useSpecial(game);
        return;
    }
    PowerSlot& slot = weapons.powerSlots[i];
    if (slot.nextLevel >= slot.maxLevel) return;  // exhausted: stays selected
    slot.level = static_cast<std::int16_t>(slot.nextLevel);
    ++slot.nextLevel;
    slot.timer = slot.duration;
    weapons.selectedSlot = 0;
    applyPowerUp(game, i);
}

void useSpecial(Game& game) {
    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    for (int i = enemies.count - 1; i >= 0; --i) {
        auto index = static_cast<std::uint16_t>(i);
        // Taken unsigned, so enemies at negative columns survive along with those far right.
        if (static_cast<std::uint16_t>(fixedInt(enemies[index].x)) <= SPECIAL_LAST_COLUMN)
            destroyEnemy(game, index);
    }
}

void applyPowerUp(Game& game, int i) {
    WeaponState& weapons = game.world.weapons;
    auto level = static_cast<std::uint16_t>(weapons.powerSlots[i].level + 1);
    switch (i) {
        case SLOT_SPEED:
            weapons.shipSpeed = SHIP_SPEEDS[level];
            break;
        case SLOT_MAIN:
            weapons.mainLevel = level;
            weapons.mainDelay = weapons.mainCooldown = MAIN_FIRE_DELAYS[level];
            break;
        case SLOT_SIDE:
            weapons.sideLevel = level;
            weapons.sideDelay = weapons.sideCooldown = SIDE_FIRE_DELAYS[level];
            break;
        case SLOT_HOMING:
            weapons.homingLevel = level;
            weapons.homingCooldown = HOMING_DELAY;
            break;
        case SLOT_SHIELD:
            weapons.shieldLevel = level;
            break;
        default:
            break;
    }
}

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
