// Enemy fire by chance, the shots' directions and speeds, and the homing of the ship's missiles.
#include <gtest/gtest.h>

#include <cmath>

#include "combat_fixture.h"
#include "world/enemy_fire.h"

namespace {

// Advances the game's generator until `fits` holds for the values it will give next (the next
// one, and the one after it); fails the test when no such place comes.
template <typename Fits>
void advanceRandomUntil(CombatGame& g, Fits fits) {
    for (int k = 0; k < 2000000; ++k) {
        if (fits(g.peekRandom(0), g.peekRandom(1))) return;
        gameRandom(g->video.gameRandom);
    }
    FAIL() << "the generator never gave such values";
}

Shot missile(Fixed16 x, Fixed16 y, std::uint16_t target, std::int16_t frames) {
    Shot shot;
    shot.x = x;
    shot.y = y;
    shot.vx = 0x20000;
    shot.vy = 0x20000;
    shot.kind = SHOT_HOMING;
    shot.target = target;
    shot.power = 3;
    shot.homingFrames = frames;
    return shot;
}

double speed(const Shot& shot) {
    return std::hypot(shot.vx, shot.vy) / 65536.0;
}

}  // namespace

TEST(EnemyFire, NoEnemyFiresOrDrawsWhileTheShipIsDeadOrEntering) {
    for (std::uint16_t state : {SHIP_DEAD, SHIP_ENTERING}) {
        CombatGame g;
        g.ship(150, 60, state);
        for (int e = 0; e < 10; ++e)
            g.enemy(300, 10 + e, 2);
        GameRandomState before = g->video.gameRandom;
        enemyFire(*g);
        EXPECT_EQ(g.pools().enemyShotPool.count, 0);
        EXPECT_EQ(g->video.gameRandom.current, before.current);
    }
}

TEST(EnemyFire, AnEnemyFiresWhenItsRandomValueIsAtMostItsFireChance) {
    // A value of exactly 450 fires for class 2 (chance 450) and not for class 1 (150).
    for (std::uint16_t classId : {1, 2}) {
        CombatGame g;
        g.ship(150, 60);
        g.enemy(300, 50, classId);
        advanceRandomUntil(g, [](std::uint16_t r, std::uint16_t) { return r == 450; });
        enemyFire(*g);
        EXPECT_EQ(g.pools().enemyShotPool.count, classId == 2 ? 1 : 0) << classId;
    }
    CombatGame g;
    g.ship(150, 60);
    g.enemy(300, 50, 1);
    advanceRandomUntil(g, [](std::uint16_t r, std::uint16_t) { return r == 150; });
    enemyFire(*g);
    EXPECT_EQ(g.pools().enemyShotPool.count, 1);
}

TEST(EnemyFire, HorizontalShotsFlyTowardTheShipsSideAtTheClassSpeed) {
    struct Case {
        std::uint16_t classId;
        Fixed16 shipX;
        int enemyX;
        Fixed16 vx;
    };
    const Case cases[] = {
        {1, fixedFromInt(150), 200, -0x20000}, {2, fixedFromInt(150), 200, -0x30000},
        {1, fixedFromInt(150), 100, 0x20000},  {2, fixedFromInt(150), 100, 0x30000},
        {1, 0x0096F000, 150, 0x20000},  // same column: right, fractions aside
        {1, fixedFromInt(151), 150, 0x20000},  {1, fixedFromInt(149), 150, -0x20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyX);
        CombatGame g;
        g.ship(0, 60).x = c.shipX;
        Enemy& enemy = g.enemy(c.enemyX, 77, c.classId);
        enemy.y = 0x004D4000;
        advanceRandomUntil(g, [](std::uint16_t r, std::uint16_t) { return r <= 150; });
        enemyFire(*g);
        ASSERT_EQ(g.pools().enemyShotPool.count, 1);
        const Shot& s = g.pools().enemyShotPool[0];
        EXPECT_EQ(s.vx, c.vx);
        EXPECT_EQ(s.vy, 0);
        EXPECT_EQ(s.x, fixedFromInt(c.enemyX));
        EXPECT_EQ(s.y, 0x004D4000);
        EXPECT_EQ(s.firstFrame, 14);
        EXPECT_EQ(s.lastFrame, 17);
        EXPECT_EQ(s.frame, 14);
        EXPECT_EQ(s.animCountdown, 1);
        EXPECT_EQ(s.kind, 0);
        EXPECT_EQ(s.target, 0);
        EXPECT_EQ(s.power, 1);
        EXPECT_EQ(s.homingFrames, 0);
    }
}

TEST(EnemyFire, DirectedShotsTakeTheDirectionOfTheirSecondDrawTimesTheSpeed) {
    const std::pair<Fixed16, Fixed16> directions[16] = {
        {38229, -13653},  {32768, -32768},  {13653, -38229},  {0, -54613},
        {-13653, -38229}, {-32768, -32768}, {-38229, -13653}, {-54613, 0},
        {-38229, 13653},  {-32768, 32768},  {-13653, 38229},  {0, 54613},
        {13653, 38229},   {32768, 32768},   {38229, 13653},   {-54613, 0}};
    for (int d = 0; d < 16; ++d) {
        for (std::uint16_t classId : {4, 5}) {
            SCOPED_TRACE(d * 100 + classId);
            CombatGame g;
            g.ship(150, 60);
            g.enemy(250, 80, classId);
            advanceRandomUntil(
                g, [d](std::uint16_t r, std::uint16_t r2) { return r <= 100 && (r2 & 15) == d; });
            GameRandomState before = g->video.gameRandom;
            enemyFire(*g);
            ASSERT_EQ(g.pools().enemyShotPool.count, 1);
            int speed = ENEMY_CLASSES[classId].shotSpeed;
            EXPECT_EQ(g.pools().enemyShotPool[0].vx, directions[d].first * speed);
            EXPECT_EQ(g.pools().enemyShotPool[0].vy, directions[d].second * speed);
            gameRandom(before);
            gameRandom(before);
            EXPECT_EQ(g->video.gameRandom.current, before.current);  // exactly two draws
        }
    }
}

TEST(EnemyFire, AFullShotPoolEndsTheStepAtTheFirstEnemyThatWouldFire) {
    CombatGame g;
    g.ship(150, 60);
    for (int k = 0; k < 30; ++k)
        g.enemyShot(10, 10);
    for (int e = 0; e < 5; ++e)
        g.enemy(300, 10 + e, 2);
    advanceRandomUntil(g, [](std::uint16_t r, std::uint16_t) { return r <= 450; });
    GameRandomState before = g->video.gameRandom;
    enemyFire(*g);
    gameRandom(before);
    EXPECT_EQ(g->video.gameRandom.current, before.current);  // one draw, then nothing
    EXPECT_EQ(g.pools().enemyShotPool.count, 30);

    // Class 7 never fires, so its enemies all draw and the pool's state never matters.
    CombatGame h;
    h.ship(150, 60);
    for (int k = 0; k < 30; ++k)
        h.enemyShot(10, 10);
    for (int e = 0; e < 5; ++e)
        h.enemy(300, 10 + e, 7);
    GameRandomState expected = h->video.gameRandom;
    for (int e = 0; e < 5; ++e)
        gameRandom(expected);
    enemyFire(*h);
    EXPECT_EQ(h->video.gameRandom.current, expected.current);
    EXPECT_EQ(h->video.gameRandom.previous, expected.previous);
}

TEST(Homing, OneStepMatchesTheExactArithmetic) {
    // (x, y, vx, vy, tx, ty) -> (x, y, vx, vy), worked out with exact integers apart from
    // the program; the second and fourth pull up and left, where division truncates to zero.
    struct Case {
        Fixed16 x, y, vx, vy, tx, ty;
        Fixed16 ex, ey, evx, evy;
    };
    const Case cases[] = {
        {6553600, 5242880, 131072, 131072, 13107200, 3276800, 6686981, 5365100, 133381, 122220},
        {13107200, 6553600, 131072, -131072, 7897088, 8536064, 13242389, 6410889, 135189, -142711},
        {9830400, 3932160, 131072, 131072, 9846784, 3932160, 9838847, 3932432, 8447, 272},
        {9830400, 3932160, -229376, 49152, 2621440, 10485760, 9691010, 3964052, -139390, 31892},
    };
    for (const Case& c : cases) {
        Shot shot = missile(c.x, c.y, 0, 280);
        shot.vx = c.vx;
        shot.vy = c.vy;
        homeShot(shot, c.tx, c.ty);
        EXPECT_EQ(shot.x, c.ex);
        EXPECT_EQ(shot.y, c.ey);
        EXPECT_EQ(shot.vx, c.evx);
        EXPECT_EQ(shot.vy, c.evy);
    }
}

TEST(Homing, TheSpeedSwingsAroundRoot8OnAStaticTarget) {
    Shot shot = missile(fixedFromInt(100), fixedFromInt(80), 0, 280);
    double previous = speed(shot);
    EXPECT_NEAR(previous, std::sqrt(8.0), 1e-9);
    for (int step = 0; step < 40; ++step) {
        homeShot(shot, fixedFromInt(300), fixedFromInt(80));
        double now = speed(shot);
        EXPECT_GT(now, 2.7);
        EXPECT_LT(now, 2.9);
        EXPECT_NE(now, previous);
        // Alternately slowed and lifted: a speed above the previous is followed by one below.
        if (step >= 1) {
            EXPECT_EQ(step % 2 == 0, now < previous) << step;
        }
        previous = now;
    }
    // Turned from its diagonal start toward the target straight ahead: at (200.28, 122.31) it
    // flies at (2.775, 0.064) pixels per frame.
    EXPECT_EQ(shot.x, 13125616);
    EXPECT_EQ(shot.y, 8015924);
    EXPECT_EQ(shot.vx, 181870);
    EXPECT_EQ(shot.vy, 4199);
}

TEST(Homing, StandsStillOnItsTargetOrWhenThePullCancelsItsVelocity) {
    Shot shot = missile(0x00640000, 0x00500000, 0, 280);
    Shot before = shot;
    homeShot(shot, shot.x, shot.y);  // q = 0
    EXPECT_EQ(shot.x, before.x);
    EXPECT_EQ(shot.vx, before.vx);
    EXPECT_EQ(shot.vy, before.vy);

    // 16 pixels to the right: q = 65536, so the pull is 3840 x 2^20 / 65536 = 61440.
    shot.vx = -61440;
    shot.vy = 0;
    before = shot;
    homeShot(shot, fixedAdd(shot.x, fixedFromInt(16)), shot.y);  // s = 0
    EXPECT_EQ(shot.x, before.x);
    EXPECT_EQ(shot.y, before.y);
    EXPECT_EQ(shot.vx, -61440);
    EXPECT_EQ(shot.vy, 0);
}

TEST(Homing, AMissileHomesOnTheEnemyHoldingItsTargetIndexWhileFramesLast) {
    CombatGame g;
    g.enemy(300, 40);
    g.enemy(250, 120);
    ObjectPool<Enemy>& enemies = g.pools().enemyPool;

    Shot shot = missile(fixedFromInt(100), fixedFromInt(80), 1, 280);
    Shot expected = shot;
    homeShot(expected, enemies[1].x, enemies[1].y);
    movePlayerShot(shot, enemies);
    EXPECT_EQ(shot.x, expected.x);
    EXPECT_EQ(shot.vy, expected.vy);
    EXPECT_EQ(shot.homingFrames, 279);
    EXPECT_EQ(shot.kind, SHOT_HOMING);

    // Enemy 1 gone: index 1 lies beyond the pool, so the missile flies straight as kind 0.
    enemies.removeAt(1);
    Fixed16 x = shot.x, y = shot.y;
    movePlayerShot(shot, enemies);
    EXPECT_EQ(shot.kind, 0);
    EXPECT_EQ(shot.x, fixedAdd(x, shot.vx));
    EXPECT_EQ(shot.y, fixedAdd(y, shot.vy));
    EXPECT_EQ(shot.homingFrames, 278);

    // The pool grows past the index again: homing resumes, toward whoever holds index 1 now.
    g.enemy(120, 10);
    expected = shot;
    homeShot(expected, enemies[1].x, enemies[1].y);
    movePlayerShot(shot, enemies);
    EXPECT_EQ(shot.x, expected.x);
    EXPECT_EQ(shot.vx, expected.vx);
    EXPECT_EQ(shot.homingFrames, 277);

    // Once its frames are used up it flies straight for good.
    shot.homingFrames = 0;
    shot.kind = SHOT_HOMING;
    Shot straight = shot;
    movePlayerShot(shot, enemies);
    EXPECT_EQ(shot.kind, 0);
    EXPECT_EQ(shot.x, fixedAdd(straight.x, straight.vx));
    EXPECT_EQ(shot.homingFrames, 0);
}

TEST(Homing, PlainAndPiercingShotsAndMissilesOnTheirTargetSpot) {
    CombatGame g;
    g.enemy(100, 80);
    for (std::uint16_t kind : {SHOT_PLAIN, SHOT_PIERCING}) {
        Shot shot = missile(fixedFromInt(50), fixedFromInt(50), 0, 280);
        shot.kind = kind;
        movePlayerShot(shot, g.pools().enemyPool);
        EXPECT_EQ(shot.x, fixedFromInt(52));
        EXPECT_EQ(shot.y, fixedFromInt(52));
        EXPECT_EQ(shot.homingFrames, 280);
        EXPECT_EQ(shot.kind, kind);
    }
    // A missile standing exactly on its target stays put, and its frames still count down.
    Shot shot = missile(fixedFromInt(100), fixedFromInt(80), 0, 5);
    movePlayerShot(shot, g.pools().enemyPool);
    EXPECT_EQ(shot.x, fixedFromInt(100));
    EXPECT_EQ(shot.y, fixedFromInt(80));
    EXPECT_EQ(shot.homingFrames, 4);
}
