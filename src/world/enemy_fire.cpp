#include "world/enemy_fire.h"

#include "game/game.h"
#include "world/enemy_classes.h"
#include "world/ship.h"
#include "world/weapons.h"

namespace {

constexpr std::uint16_t ENEMY_SHOT_FRAME_FIRST = 14;
constexpr std::uint16_t ENEMY_SHOT_FRAME_LAST = 17;
constexpr std::uint16_t FIRE_HORIZONTAL = 1;
constexpr std::uint16_t FIRE_DIRECTIONS = 2;

}  // namespace

void enemyFire(Game& game) {
    if (game.world.ship.shipState != SHIP_ACTIVE) return;
    Pools& pools = game.world.pools;
    const PlayerShip& ship = pools.shipPool[0];
    for (int i = pools.enemyPool.count - 1; i >= 0; --i) {
        const Enemy& enemy = pools.enemyPool[static_cast<std::uint16_t>(i)];
        const EnemyClass& enemyClass = ENEMY_CLASSES[enemy.classId & CLASS_INDEX_MASK];
        if (gameRandom(game.video.gameRandom) > enemyClass.fireChance) continue;
        if (enemyClass.fireKind != FIRE_HORIZONTAL && enemyClass.fireKind != FIRE_DIRECTIONS)
            continue;
        Shot* shot = pools.enemyShotPool.append();
        // A full pool ends the whole step: the enemies still to come draw nothing this frame.
        if (shot == nullptr) return;
        shot->x = enemy.x;
        shot->y = enemy.y;
        shot->firstFrame = ENEMY_SHOT_FRAME_FIRST;
        shot->lastFrame = ENEMY_SHOT_FRAME_LAST;
        shot->frame = ENEMY_SHOT_FRAME_FIRST;
        shot->animCountdown = 1;
        shot->kind = 0;
        shot->target = 0;
        shot->power = 1;
        shot->homingFrames = 0;
        if (enemyClass.fireKind == FIRE_HORIZONTAL) {
            // Toward the ship's side of the field; right when both stand in the same column.
            Fixed16 speed = fixedFromInt(enemyClass.shotSpeed);
            shot->vx = fixedInt(ship.x) < fixedInt(enemy.x) ? fixedSub(0, speed) : speed;
            shot->vy = 0;
        } else {
            const ShotDirection& d = ENEMY_SHOT_DIRECTIONS[gameRandom(game.video.gameRandom) & 15];
            shot->vx = wrapMul32(d.dx, enemyClass.shotSpeed);
            shot->vy = wrapMul32(d.dy, enemyClass.shotSpeed);
        }
    }
}

void movePlayerShot(Shot& shot, const ObjectPool<Enemy>& enemies) {
    if (shot.kind == SHOT_PLAIN || shot.kind == SHOT_PIERCING) {
        moveStraight(shot);
        return;
    }
    if (shot.homingFrames > 0) {
        --shot.homingFrames;
        // The target is an index, not an enemy: it names whoever holds that place now.
        if (shot.target < enemies.count) {
            const Enemy& target = enemies[shot.target];
            homeShot(shot, target.x, target.y);
            return;
        }
    }
    shot.kind = SHOT_STRAIGHT;
    moveStraight(shot);
}

void homeShot(Shot& shot, Fixed16 tx, Fixed16 ty) {
    Fixed16 dx = fixedSub(tx, shot.x);
    Fixed16 dy = fixedSub(ty, shot.y);
    // About 256 D^2 for a distance of D pixels.
    std::int32_t q = fixedAdd(squareShift24(dx), squareShift24(dy));
    if (q == 0) return;
    // A pull of about 15 / D pixels per frame toward the target, added to the velocity.
    Fixed16 wx = fixedAdd(mulDiv64(HOMING_PULL, dx, q), shot.vx);
    Fixed16 wy = fixedAdd(mulDiv64(HOMING_PULL, dy, q), shot.vy);
    // About 256 A^2 for a speed of A; the new speed 8 / A swings around sqrt(8).
    std::int32_t s = fixedAdd(squareShift24(wx), squareShift24(wy));
    if (s == 0) return;
    shot.vx = mulDiv64(HOMING_NORM, wx, s);
    shot.x = fixedAdd(shot.x, shot.vx);
    shot.vy = mulDiv64(HOMING_NORM, wy, s);
    shot.y = fixedAdd(shot.y, shot.vy);
}
