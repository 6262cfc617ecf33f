#include "world/homing.h"

#include "world/objects.h"
#include "world/weapons.h"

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
