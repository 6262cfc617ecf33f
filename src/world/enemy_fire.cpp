/*
 * Turns chance into enemy shots: while the ship is active, a walk over the enemy pool draws random
 * numbers, tests them against the enemy's class and works out a velocity for a new record in the
 * enemy-shot pool. The draws come from the random state that explosions and capsules also use, so
 * adding or reordering one shifts the results that follow.
 */
#include "world/enemy_fire.h"

#include "game/game.h"
#include "world/enemy_classes.h"
#include "world/ship.h"
#include "world/weapons.h"

namespace {

constexpr std::uint16_t FIRE_HORIZONTAL = 1;
constexpr std::uint16_t FIRE_DIRECTIONS = 2;

}  // namespace

void enemyFire(Game& game) {
    if (game.world.ship.shipState != SHIP_ACTIVE) return;
    Pools& pools = game.world.pools;
    const PlayerShip& ship = pools.shipPool[0];
    for (int i = pools.enemyPool.count - 1; i >= 0; --i) {
        const Enemy& enemy = pools.enemyPool[static_cast<std::uint16_t>(i)];
        // The top bit is DROPS_CAPSULE and is masked off; the rest must be below 12, as this
        // lookup has no bounds check.
        const EnemyClass& enemyClass = ENEMY_CLASSES[enemy.classId & CLASS_INDEX_MASK];
        if (gameRandom(game.video.gameRandom) > enemyClass.fireChance) continue;
        if (enemyClass.fireKind != FIRE_HORIZONTAL && enemyClass.fireKind != FIRE_DIRECTIONS)
            continue;
        // A full pool ends the whole step: the enemies still to come draw nothing this frame.
        if (pools.enemyShotPool.full()) return;
        Fixed16 vx = 0;
        Fixed16 vy = 0;
        if (enemyClass.fireKind == FIRE_HORIZONTAL) {
            // Toward the ship's side of the field; right when both stand in the same column.
            Fixed16 speed = fixedFromInt(enemyClass.shotSpeed);
            vx = fixedInt(ship.x) < fixedInt(enemy.x) ? fixedSub(0, speed) : speed;
        } else {
            const ShotDirection& d = ENEMY_SHOT_DIRECTIONS[gameRandom(game.video.gameRandom) & 15];
            // A whole speed times a 16.16 value needs no shift: speed 3 with entry 1 gives 98304,
            // 1.5 pixels right, and -98304, 1.5 up.
            vx = wrapMul32(d.dx, enemyClass.shotSpeed);
            vy = wrapMul32(d.dy, enemyClass.shotSpeed);
        }
        addEnemyShot(pools.enemyShotPool, enemy.x, enemy.y, vx, vy);
    }
}

Shot* addEnemyShot(ObjectPool<Shot>& pool, Fixed16 x, Fixed16 y, Fixed16 vx, Fixed16 vy) {
    Shot* shot = pool.append();
    if (shot == nullptr) return nullptr;
    *shot = Shot{};
    shot->x = x;
    shot->y = y;
    shot->firstFrame = ENEMY_SHOT_FRAME_FIRST;
    shot->lastFrame = ENEMY_SHOT_FRAME_LAST;
    shot->frame = ENEMY_SHOT_FRAME_FIRST;
    // The second animation step already leaves this frame; ANIM_RELOAD here would hold it for
    // five.
    shot->animCountdown = 1;
    shot->power = 1;
    shot->vx = vx;
    shot->vy = vy;
    return shot;
}
