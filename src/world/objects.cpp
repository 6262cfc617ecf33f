/*
 * Carries the field's objects through moving, animating and drawing, three separate passes that
 * share only the pools in game.world. Movement places a record and removes it once it has left the
 * field, animation advances its frame and ends explosions, and drawing changes no record. The
 * loops test the count before lowering it, so an unsigned index works and an empty pool is
 * skipped.
 */
#include "world/objects.h"

#include "game/game.h"
#include "video/sprites.h"
#include "world/homing.h"
#include "world/waves.h"

namespace {

constexpr Fixed16 CAPSULE_DRIFT = 0x8000;  // half a pixel to the left per frame

// The field a shot may fly in: it stays while left < x < right and top < y < bottom.
struct ShotField {
    std::int16_t left, right, top, bottom;
};

// Enemy shots are kept on a field much wider than the back buffer, player shots on the buffer.
constexpr ShotField ENEMY_SHOT_FIELD = {-382, 534, -74, 220};
constexpr ShotField PLAYER_SHOT_FIELD = {-32, 384, -24, 170};

void removeShotsOutside(ObjectPool<Shot>& shots, const ShotField& field) {
    for (std::uint16_t i = shots.count; i-- > 0;) {
        std::int16_t x = fixedInt(shots[i].x);
        std::int16_t y = fixedInt(shots[i].y);
        // The bounds are exclusive: on PLAYER_SHOT_FIELD a shot in column -31 stays and one in
        // column -32 goes.
        if (!(field.left < x && x < field.right && field.top < y && y < field.bottom))
            shots.removeAt(i);
    }
}

void driftCapsules(ObjectPool<Capsule>& capsules) {
    for (std::uint16_t i = capsules.count; i-- > 0;) {
        capsules[i].x = fixedSub(capsules[i].x, CAPSULE_DRIFT);
        if (fixedInt(capsules[i].x) < 0) capsules.removeAt(i);
    }
}

// One animation step of a looping object: each frame shows for ANIM_RELOAD + 1 steps.
void animateLoop(GameObject& object) {
    if (--object.animCountdown >= 0) return;
    object.animCountdown = ANIM_RELOAD;
    // The last frame is shown too: the ship goes from 11 to 12, then 13 exceeds 12 and it returns
    // to 1.
    if (++object.frame > object.lastFrame) object.frame = object.firstFrame;
}

template <typename Pool>
void animatePool(Pool& pool) {
    for (std::uint16_t i = pool.count; i-- > 0;)
        animateLoop(pool[i]);
}

// An explosion waits out its delay, then plays its frames once and is removed after the last.
void animateExplosions(ObjectPool<Explosion>& explosions) {
    for (std::uint16_t i = explosions.count; i-- > 0;) {
        Explosion& explosion = explosions[i];
        if (--explosion.delay >= 0) continue;
        // Holds the delay at 0, the value drawObjects asks for; left to run on, it would turn
        // negative and the explosion would vanish.
        explosion.delay = 0;
        if (--explosion.animCountdown >= 0) continue;
        explosion.animCountdown = ANIM_RELOAD;
        // With no delay and a countdown of 0, an explosion goes from frame 31 to 32 on its first
        // step and then changes every fifth, so it reaches 40 and is removed on step 41.
        if (++explosion.frame > explosion.lastFrame) explosions.removeAt(i);
    }
}

void drawObject(BackBuffer& backBuffer, const GameObject& object) {
    drawSprite(backBuffer, fixedInt(object.x), fixedInt(object.y), object.frame);
}

template <typename Pool>
void drawPool(BackBuffer& backBuffer, const Pool& pool) {
    for (std::uint16_t i = pool.count; i-- > 0;)
        drawObject(backBuffer, pool[i]);
}

void fillExplosion(Explosion& explosion, Fixed16 x, Fixed16 y, std::int16_t delay) {
    explosion.x = x;
    explosion.y = y;
    explosion.firstFrame = EXPLOSION_FIRST_FRAME;
    explosion.lastFrame = EXPLOSION_LAST_FRAME;
    explosion.frame = EXPLOSION_FIRST_FRAME;
    explosion.animCountdown = 0;
    explosion.delay = delay;
}

}  // namespace

// Player shots move before the enemies, so missiles steer by positions not yet advanced, and
// before moveEnemies can remove a record and change which enemy an index names. scrollWave follows
// moveEnemies and, when it scrolls, shifts only the bases, so the shift shows at the next move.
void moveObjects(Game& game) {
    if (game.world.ship.shipState == SHIP_ENTERING) return;  // nothing moves during the glide
    Pools& pools = game.world.pools;
    for (std::uint16_t i = pools.enemyShotPool.count; i-- > 0;)
        moveStraight(pools.enemyShotPool[i]);
    removeShotsOutside(pools.enemyShotPool, ENEMY_SHOT_FIELD);
    for (std::uint16_t i = pools.playerShotPool.count; i-- > 0;)
        movePlayerShot(pools.playerShotPool[i], pools.enemyPool);
    removeShotsOutside(pools.playerShotPool, PLAYER_SHOT_FIELD);
    moveEnemies(game);
    scrollWave(game);
    driftCapsules(pools.capsulePool);
}

void animateObjects(Game& game) {
    Pools& pools = game.world.pools;
    animateExplosions(pools.explosionPool);
    animatePool(pools.shipPool);
    animatePool(pools.enemyPool);
    animatePool(pools.capsulePool);
    animatePool(pools.playerShotPool);
    animatePool(pools.enemyShotPool);
}

void drawObjects(Game& game) {
    Pools& pools = game.world.pools;
    BackBuffer& backBuffer = game.video.backBuffer;
    drawPool(backBuffer, pools.enemyShotPool);
    drawPool(backBuffer, pools.playerShotPool);
    drawPool(backBuffer, pools.capsulePool);
    drawPool(backBuffer, pools.enemyPool);
    drawPool(backBuffer, pools.shipPool);
    // Not drawPool, because a waiting companion must stay hidden; its delay of 10 reaches 0 on the
    // tenth animation step and it appears.
    for (std::uint16_t i = pools.explosionPool.count; i-- > 0;)
        if (pools.explosionPool[i].delay == 0) drawObject(backBuffer, pools.explosionPool[i]);
}

void addExplosion(Game& game, Fixed16 x, Fixed16 y) {
    ObjectPool<Explosion>& explosions = game.world.pools.explosionPool;
    Explosion* explosion = explosions.append();
    if (explosion == nullptr) return;
    fillExplosion(*explosion, x, y, 0);

    GameRandomState& random = game.video.gameRandom;
    if ((gameRandom(random) & 3) != 0) return;  // one explosion in four gets a companion
    Explosion* companion = explosions.append();
    if (companion == nullptr) return;
    // Separate statements fix which draw serves x and which y; C++ leaves the evaluation order of
    // call arguments open.
    std::int32_t r1 = gameRandom(random);
    std::int32_t r2 = gameRandom(random);
    // The offsets run from -7 to 8 columns and from 3 to 18 rows, so the companion sits lower than
    // the first explosion.
    fillExplosion(*companion, fixedAdd(x, fixedFromInt((r1 & 15) - 7)),
                  fixedAdd(y, fixedFromInt((r2 & 15) - 7 + 10)), COMPANION_DELAY);
}

void addCapsule(Game& game, Fixed16 x, Fixed16 y) {
    Capsule* capsule = game.world.pools.capsulePool.append();
    if (capsule == nullptr) return;
    GameRandomState& random = game.video.gameRandom;
    std::int32_t r1 = gameRandom(random);
    std::int32_t r2 = gameRandom(random);
    // Masking with 7 and taking off 3 gives an offset of -3 to 4 pixels on either axis.
    capsule->x = fixedAdd(x, fixedFromInt((r1 & 7) - 3));
    capsule->y = fixedAdd(y, fixedFromInt((r2 & 7) - 3));
    capsule->firstFrame = CAPSULE_FIRST_FRAME;
    capsule->lastFrame = CAPSULE_LAST_FRAME;
    capsule->frame = CAPSULE_FIRST_FRAME;
    capsule->animCountdown = 0;
}
