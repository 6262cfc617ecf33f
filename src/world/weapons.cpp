/*
 * Turns the ship's weapon levels into player shots, and power-up slots into those levels. Firing
 * and power-ups meet in game.world.weapons: fireWeapons reads levels and cooldowns there,
 * countDownWeapons lowers the cooldowns, and activatePowerUp moves a slot up one level before
 * applyPowerUp copies the result into the weapon state. Every shot goes through addPlayerShot into
 * the player shot pool. The special is the exception: it fires no shot and destroys enemies
 * directly.
 */
#include "world/weapons.h"

#include <algorithm>

#include "game/game.h"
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
    addPlayerShot(game, {.x = x,
                         .y = y,
                         .vx = v.vx,
                         .vy = v.vy,
                         .firstFrame = frame,
                         .lastFrame = frame,
                         .kind = SHOT_PLAIN,
                         .power = 1});
}

// Only the spread level draws a random number, one per shot, so changing the level also changes
// which numbers later users of the same generator receive. A level above 4 fires nothing.
void fireMainGun(Game& game, const PlayerShip& ship) {
    const WeaponState& weapons = game.world.weapons;
    const Velocity ahead = {SHOT_SPEED, 0};
    if (weapons.mainLevel == SPREAD_LEVEL) {
        // A random row offset of -3, -1, +1 or +3 pixels.
        int r = gameRandom(game.video.gameRandom) & 3;
        addPlainShot(game, ship.x, fixedAdd(ship.y, fixedFromInt(r * 2 - 3)), ahead, PLAIN_FRAME);
    } else if (weapons.mainLevel == PIERCING_LEVEL) {
        // The fields not named here keep their defaults: vy 0 makes the shot fly level, and
        // homingFrames 0 gives it no steering time.
        addPlayerShot(game, {.x = ship.x,
                             .y = ship.y,
                             .vx = SHOT_SPEED,
                             .firstFrame = PIERCING_FIRST,
                             .lastFrame = PIERCING_LAST,
                             .kind = SHOT_PIERCING,
                             .power = PIERCING_POWER});
    } else if (weapons.mainLevel <= LAST_PLAIN_LEVEL) {
        addPlainShot(game, ship.x, ship.y, ahead, PLAIN_FRAME);
    }
}

// Any level other than 1 or 2 fires nothing, though fireWeapons has restarted the cooldown by
// then.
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
        // Scales 0..255 to 0..count-1, multiplying before dividing to keep the fraction: with 10
        // enemies, r = 255 gives 2550 / 256 = 9. Both missiles may draw the same enemy.
        auto target = static_cast<std::uint16_t>(r * game.world.pools.enemyPool.count / 256);
        addPlayerShot(game, {.x = ship.x,
                             .y = ship.y,
                             .vx = v.vx,
                             .vy = v.vy,
                             .firstFrame = SIDE_FRAME,
                             .lastFrame = SIDE_FRAME,
                             .kind = SHOT_HOMING,
                             .target = target,
                             .power = MISSILE_POWER,
                             .homingFrames = HOMING_FRAMES});
    }
}

}  // namespace

void addPlayerShot(Game& game, const NewPlayerShot& fired) {
    Shot* shot = game.world.pools.playerShotPool.append();
    // A full pool drops the shot silently; the weapon's cooldown has already been restarted, so
    // the shot is not retried in the next frame.
    if (shot == nullptr) return;
    shot->x = fired.x;
    shot->y = fired.y;
    shot->firstFrame = fired.firstFrame;
    shot->lastFrame = fired.lastFrame;
    shot->frame = fired.firstFrame;
    shot->animCountdown = 1;
    shot->kind = fired.kind;
    shot->vx = fired.vx;
    shot->vy = fired.vy;
    shot->target = fired.target;
    shot->power = fired.power;
    shot->homingFrames = fired.homingFrames;
}

void fireWeapons(Game& game) {
    WeaponState& weapons = game.world.weapons;
    // Every weapon fires from the ship in slot 0 of its pool, so that slot must hold the ship when
    // this is called.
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
        // Restarted even without missiles, so the counter keeps cycling; applyPowerUp sets it
        // afresh when the level changes.
        weapons.homingCooldown = HOMING_DELAY;
        if (weapons.homingLevel == 1) fireMissiles(game, ship);
    }
}

void countDownWeapons(Game& game) {
    WeaponState& weapons = game.world.weapons;
    // A cooldown stops at 0, which means ready. The counters are unsigned, so decrementing at 0
    // would wrap to 65535 and silence the weapon for that many frames.
    for (std::uint16_t* cooldown :
         {&weapons.mainCooldown, &weapons.sideCooldown, &weapons.homingCooldown})
        if (*cooldown != 0) --*cooldown;
}

void activatePowerUp(Game& game) {
    WeaponState& weapons = game.world.weapons;
    if (weapons.selectedSlot == 0) return;
    // selectedSlot counts from 1 because 0 means that nothing is highlighted; the SLOT_ constants
    // count from 0.
    int i = weapons.selectedSlot - 1;
    // The special changes no record and keeps its selection: it acts in every frame Alt is held.
    if (i == SLOT_SPECIAL) {
        useSpecial(game);
        return;
    }
    PowerSlot& slot = weapons.powerSlots[i];
    if (slot.nextLevel >= slot.maxLevel) return;  // exhausted: stays selected
    // The level must be stored before applyPowerUp reads it. nextLevel runs one ahead: from
    // nextLevel 0 with maxLevel 2, this sets level 0 and nextLevel 1, and applyPowerUp then uses
    // table index 1.
    slot.level = static_cast<std::int16_t>(slot.nextLevel);
    ++slot.nextLevel;
    slot.timer = slot.duration;
    weapons.selectedSlot = 0;
    applyPowerUp(game, i);
}

void useSpecial(Game& game) {
    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    // Runs from the last index down, so the indexes still to be visited lie below the one handed
    // to destroyEnemy.
    for (int i = enemies.count - 1; i >= 0; --i) {
        auto index = static_cast<std::uint16_t>(i);
        // Taken unsigned, so enemies at negative columns survive along with those far right.
        if (static_cast<std::uint16_t>(fixedInt(enemies[index].x)) <= SPECIAL_LAST_COLUMN)
            destroyEnemy(game, index);
    }
}

void applyPowerUp(Game& game, int i) {
    WeaponState& weapons = game.world.weapons;
    // A slot level of -1 gives 0, the base entry of each table. The result indexes the tables
    // unchecked, so it must stay within 0..3 for speed, 0..4 for the main gun and 0..2 for the
    // side gun.
    auto level = static_cast<std::uint16_t>(weapons.powerSlots[i].level + 1);
    switch (i) {
        case SLOT_SPEED:
            weapons.shipSpeed = SHIP_SPEEDS[level];
            break;
        case SLOT_MAIN:
            weapons.mainLevel = level;
            // Setting the cooldown along with the delay makes the first shot at the new level wait
            // a full interval: at main level 4, 22 countdowns.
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
        // The special has no level to apply, so its slot ends up here and changes nothing.
        default:
            break;
    }
}
