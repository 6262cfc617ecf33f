/*
 * Finds contacts between the object pools and applies damage, score, capsule pickup, shield loss
 * or the ship's death. checkCollisions runs the passes in a fixed order, and each one asks
 * touches, which hands positions and frames to boxesOverlap for a distance test and then a
 * comparison of sprite boxes. Shooting and ramming both end an enemy through destroyEnemy, so the
 * reward is the same.
 */
#include "world/collisions.h"

#include "game/game.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/weapons.h"

namespace {

// Frames whose corners lie a frame's size apart cannot overlap.
constexpr std::uint16_t NEAR_COLUMNS = SPRITE_WIDTH;
constexpr std::uint16_t NEAR_ROWS = SPRITE_HEIGHT;
constexpr std::uint16_t SELECTABLE_SLOTS = 6;

// The sign is dropped after a 16-bit wrap: 10 and 14 give 65,532, then 4. A difference of -32,768
// becomes 32,768, still far apart.
std::uint16_t distance16(std::int16_t a, std::int16_t b) {
    auto d = static_cast<std::uint16_t>(wrapSub16(a, b));
    return static_cast<std::int16_t>(d) < 0 ? static_cast<std::uint16_t>(0 - d) : d;
}

// Whether the spans [a, a + spanA] and [b, b + spanB] meet.
bool spansMeet(std::int16_t a, std::uint16_t spanA, std::int16_t b, std::uint16_t spanB) {
    // Both ends are inclusive because a span is last minus first: with a = 10 and spanA = 5, b =
    // 15 still meets and b = 16 does not.
    if (a <= b) return wrapAdd16(a, spanA) >= b;
    return wrapAdd16(b, spanB) >= a;
}

bool touches(const SpriteBoxes& boxes, const GameObject& a, const GameObject& b) {
    return boxesOverlap(boxes, fixedInt(a.x), fixedInt(a.y), a.frame, fixedInt(b.x), fixedInt(b.y),
                        b.frame);
}

}  // namespace

bool boxesOverlap(const SpriteBoxes& boxes, std::int16_t x1, std::int16_t y1, std::uint16_t f1,
                  std::int16_t x2, std::int16_t y2, std::uint16_t f2) {
    if (distance16(x1, x2) >= NEAR_COLUMNS) return false;
    if (distance16(y1, y2) >= NEAR_ROWS) return false;
    // Frame 0 never collides, whatever its box holds. Other frames index boxes directly, so they
    // must be below SPRITE_FRAMES.
    if (f1 == 0 || f2 == 0) return false;
    const SpriteBox& a = boxes[f1];
    const SpriteBox& b = boxes[f2];
    // Opaque columns 8..23 are stored as left 9 and spanX 14, so a sprite at x = 100 covers
    // 109..123. Both axes must meet.
    return spansMeet(wrapAdd16(x1, a.left), a.spanX, wrapAdd16(x2, b.left), b.spanX) &&
           spansMeet(wrapAdd16(y1, a.top), a.spanY, wrapAdd16(y2, b.top), b.spanY);
}

void shotsVersusEnemies(Game& game) {
    Pools& pools = game.world.pools;
    const SpriteBoxes& boxes = game.video.spriteBoxes;
    if (pools.playerShotPool.count == 0 || pools.enemyPool.count == 0) return;
    for (int s = pools.playerShotPool.count - 1; s >= 0; --s) {
        auto shotIndex = static_cast<std::uint16_t>(s);
        Shot& shot = pools.playerShotPool[shotIndex];
        for (int e = pools.enemyPool.count - 1; e >= 0; --e) {
            auto enemyIndex = static_cast<std::uint16_t>(e);
            Enemy& enemy = pools.enemyPool[enemyIndex];
            if (!touches(boxes, shot, enemy)) continue;
            std::int16_t power = shot.power;
            // The full power is dealt whatever the enemy had left; a piercing shot goes on with
            // what the enemy could not absorb.
            if (enemy.hitPoints < power) {
                // With power 5 against 3 hit points, a piercing shot continues with 2 and the
                // enemy falls to -2. At 5 against 5 the else branch removes even a piercing shot.
                shot.power = wrapSub16(power, enemy.hitPoints);
                if (shot.kind != SHOT_PIERCING) pools.playerShotPool.removeAt(shotIndex);
            } else {
                pools.playerShotPool.removeAt(shotIndex);
            }
            // Uses the saved power, since shot.power may already hold the remainder.
            enemy.hitPoints = wrapSub16(enemy.hitPoints, power);
            if (enemy.hitPoints <= 0) destroyEnemy(game, enemyIndex);
            break;  // one enemy per shot and frame
        }
    }
}

void shipVersusCapsules(Game& game) {
    Pools& pools = game.world.pools;
    if (pools.capsulePool.count == 0 || game.world.ship.shipState != SHIP_ACTIVE) return;
    const PlayerShip& ship = pools.shipPool[0];
    WeaponState& weapons = game.world.weapons;
    for (int c = pools.capsulePool.count - 1; c >= 0; --c) {
        auto index = static_cast<std::uint16_t>(c);
        if (!touches(game.video.spriteBoxes, ship, pools.capsulePool[index])) continue;
        // The selection cycles through 1..6: the capsule that would make it 7 puts it back to 1.
        if (++weapons.selectedSlot == SELECTABLE_SLOTS + 1) weapons.selectedSlot = 1;
        pools.capsulePool.removeAt(index);
    }
}

void shipVersusEnemies(Game& game) {
    Pools& pools = game.world.pools;
    if (pools.shipPool.count == 0 || pools.enemyPool.count == 0) return;
    WeaponState& weapons = game.world.weapons;
    for (int e = pools.enemyPool.count - 1; e >= 0; --e) {
        auto index = static_cast<std::uint16_t>(e);
        if (!touches(game.video.spriteBoxes, pools.shipPool[0], pools.enemyPool[index])) continue;
        // Read before the shield is cleared below, or every ram would kill the ship. A second
        // enemy touching in the same pass finds shieldLevel 0 and does kill it.
        bool destroyed = weapons.shieldLevel == 0;
        if (destroyed) killShip(game);
        // Ramming uses the shield up; its timer is left to run.
        weapons.shieldLevel = 0;
        weapons.powerSlots[SLOT_SHIELD].nextLevel = 0;
        weapons.powerSlots[SLOT_SHIELD].level = -1;
        destroyEnemy(game, index);
        if (destroyed) return;
    }
}

void shipVersusEnemyShots(Game& game) {
    Pools& pools = game.world.pools;
    if (pools.shipPool.count == 0 || pools.enemyShotPool.count == 0) return;
    for (int s = pools.enemyShotPool.count - 1; s >= 0; --s) {
        auto index = static_cast<std::uint16_t>(s);
        if (!touches(game.video.spriteBoxes, pools.shipPool[0], pools.enemyShotPool[index]))
            continue;
        // The shield absorbs shots one after another without being used up.
        bool destroyed = game.world.weapons.shieldLevel == 0;
        if (destroyed) killShip(game);
        pools.enemyShotPool.removeAt(index);
        if (destroyed) return;
    }
}

// Shots go first, so an enemy shot down this frame can no longer ram the ship.
void checkCollisions(Game& game) {
    shotsVersusEnemies(game);
    shipVersusCapsules(game);
    shipVersusEnemies(game);
    shipVersusEnemyShots(game);
}

void destroyEnemy(Game& game, std::uint16_t index) {
    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    if (index >= enemies.count) return;
    const Enemy& enemy = enemies[index];
    // The reference points into the pool, so score, class and position are used before removeAt
    // gives the slot up.
    game.world.counters.score += enemy.scoreValue;
    if (enemy.classId & DROPS_CAPSULE) addCapsule(game, enemy.x, enemy.y);
    addExplosion(game, enemy.x, enemy.y);
    enemies.removeAt(index);
}
