// Enemy fire by chance, and the shots' directions and speeds.
#include <gtest/gtest.h>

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

TEST(EnemyFire, TheSixteenDirectionsHaveTheirStatedLengthsAndLeanings) {
    // The table's figures in pixels, to three places: going round from right-and-up through up,
    // left, down and back, with straight left twice (entries 7 and 15) and no straight right.
    const double approx[16][2] = {{0.583, -0.208},  {0.5, -0.5},  {0.208, -0.583},  {0, -0.833},
                                  {-0.208, -0.583}, {-0.5, -0.5}, {-0.583, -0.208}, {-0.833, 0},
                                  {-0.583, 0.208},  {-0.5, 0.5},  {-0.208, 0.583},  {0, 0.833},
                                  {0.208, 0.583},   {0.5, 0.5},   {0.583, 0.208},   {-0.833, 0}};
    for (int d = 0; d < 16; ++d) {
        EXPECT_NEAR(ENEMY_SHOT_DIRECTIONS[d].dx / 65536.0, approx[d][0], 0.0005) << d;
        EXPECT_NEAR(ENEMY_SHOT_DIRECTIONS[d].dy / 65536.0, approx[d][1], 0.0005) << d;
        EXPECT_FALSE(ENEMY_SHOT_DIRECTIONS[d].dy == 0 && ENEMY_SHOT_DIRECTIONS[d].dx > 0) << d;
    }
    EXPECT_EQ(ENEMY_SHOT_DIRECTIONS[7].dx, ENEMY_SHOT_DIRECTIONS[15].dx);
    EXPECT_EQ(ENEMY_SHOT_DIRECTIONS[7].dy, ENEMY_SHOT_DIRECTIONS[15].dy);
    // Mirror images: entry d and entry 14 - d (d = 0..14) differ only in the sign of dy, entry
    // d and 6 - d (d = 0..6) only in the sign of dx.
    for (int d = 0; d <= 14; ++d) {
        EXPECT_EQ(ENEMY_SHOT_DIRECTIONS[d].dx, ENEMY_SHOT_DIRECTIONS[14 - d].dx) << d;
        EXPECT_EQ(ENEMY_SHOT_DIRECTIONS[d].dy, -ENEMY_SHOT_DIRECTIONS[14 - d].dy) << d;
    }
    for (int d = 0; d <= 6; ++d) {
        EXPECT_EQ(ENEMY_SHOT_DIRECTIONS[d].dx, -ENEMY_SHOT_DIRECTIONS[6 - d].dx) << d;
        EXPECT_EQ(ENEMY_SHOT_DIRECTIONS[d].dy, ENEMY_SHOT_DIRECTIONS[6 - d].dy) << d;
    }
}

TEST(EnemyFire, DirectedShotsTakeTheDirectionOfTheirSecondDrawTimesTheSpeed) {
    // Classes 4 and 5 fire in the sixteen directions at 4 and 5 pixels per frame.
    struct Class {
        std::uint16_t id;
        int speed;
    };
    for (int d = 0; d < 16; ++d) {
        for (Class c : {Class{4, 4}, Class{5, 5}}) {
            SCOPED_TRACE(d * 100 + c.id);
            CombatGame g;
            g.ship(150, 60);
            g.enemy(250, 80, c.id);
            advanceRandomUntil(
                g, [d](std::uint16_t r, std::uint16_t r2) { return r <= 100 && (r2 & 15) == d; });
            GameRandomState before = g->video.gameRandom;
            enemyFire(*g);
            ASSERT_EQ(g.pools().enemyShotPool.count, 1);
            EXPECT_EQ(g.pools().enemyShotPool[0].vx, ENEMY_SHOT_DIRECTIONS[d].dx * c.speed);
            EXPECT_EQ(g.pools().enemyShotPool[0].vy, ENEMY_SHOT_DIRECTIONS[d].dy * c.speed);
            gameRandom(before);
            gameRandom(before);
            EXPECT_EQ(g->video.gameRandom.current, before.current);  // exactly two draws
        }
    }
    // Class 5 with direction 3 flies straight up at -54613 x 5, about 4.17 pixels per frame.
    CombatGame g;
    g.ship(150, 60);
    g.enemy(250, 80, 5);
    advanceRandomUntil(
        g, [](std::uint16_t r, std::uint16_t r2) { return r <= 100 && (r2 & 15) == 3; });
    enemyFire(*g);
    ASSERT_EQ(g.pools().enemyShotPool.count, 1);
    EXPECT_EQ(g.pools().enemyShotPool[0].vx, 0);
    EXPECT_EQ(g.pools().enemyShotPool[0].vy, -54613 * 5);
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
