// The homing of the ship's missiles, and the move of every player shot.
#include <gtest/gtest.h>

#include <cmath>

#include "combat_fixture.h"
#include "world/homing.h"

namespace {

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
