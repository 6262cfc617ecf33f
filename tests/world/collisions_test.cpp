// Collision boxes, damage and the piercing shot, capsule pick-ups, the shield, and scoring.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "world/collisions.h"
#include "world/objects.h"

namespace {

// Frame 1 covers columns 0..5 of its position, frame 2 columns 10..15, frame 3 is wider than a
// sprite (columns 0..40) to show the cheap rejection; all rows 0..5.
SpriteBoxes testBoxes() {
    SpriteBoxes boxes{};
    boxes[1] = {0, 0, 5, 5};
    boxes[2] = {10, 0, 5, 5};
    boxes[3] = {0, 0, 40, 30};
    return boxes;
}

}  // namespace

TEST(Collisions, BoxesOverlapWhenTheirInclusiveSpansMeet) {
    const SpriteBoxes boxes = testBoxes();
    struct Case {
        int x1, y1, f1, x2, y2, f2;
        bool overlap;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 2, false},         // columns 0..5 against 10..15
        {0, 0, 1, -5, 0, 2, true},         // 0..5 against 5..10: the ends count
        {0, 0, 1, -4, 0, 2, false},        // 0..5 against 6..11
        {15, 0, 1, 0, 0, 2, true},         // 15..20 against 10..15, the other way round
        {16, 0, 1, 0, 0, 2, false},        //
        {0, 0, 1, 0, 5, 1, true},          // rows 0..5 against 5..10
        {0, 6, 1, 0, 0, 1, false},         //
        {0, 0, 1, -5, -5, 2, true},        // a shared corner pixel
        {0, 0, 3, 31, 0, 3, true},         // 31 columns apart: the boxes decide
        {0, 0, 3, 32, 0, 3, false},        // 32 or more: rejected whatever the boxes
        {0, 0, 3, -32, 0, 3, false},       //
        {0, 0, 3, 0, 23, 3, true},         // 23 rows apart
        {0, 0, 3, 0, -24, 3, false},       // 24 or more
        {0, 0, 0, 0, 0, 1, false},         // frame 0 never collides
        {0, 0, 1, 0, 0, 0, false},         //
        {-300, 40, 1, -298, 42, 1, true},  // anywhere on the field, off screen too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            boxesOverlap(boxes, static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                         static_cast<std::uint16_t>(c.f1), static_cast<std::int16_t>(c.x2),
                         static_cast<std::int16_t>(c.y2), static_cast<std::uint16_t>(c.f2)),
            c.overlap)
            << c.x1 << "," << c.y1 << " f" << c.f1 << " / " << c.x2 << "," << c.y2 << " f" << c.f2;
    }
}

TEST(Collisions, EachObjectIsTestedWithTheBoxOfItsOwnFrame) {
    // An enemy in frame 65 at (200, 50) covers rows 54..71 (box 4 4 24 17); a plain shot in frame
    // 13 covers rows 11..13 of its position (box 20 11 11 2). Taking either object's box for both
    // would turn one of these answers round.
    struct Case {
        int shotY;
        bool hit;
    };
    for (const Case& c : {Case{40, false}, Case{43, true}, Case{60, true}, Case{61, false}}) {
        CombatGame g;
        g.enemy(200, 50, 3);
        g.playerShot(180, c.shotY, SHOT_PLAIN, 1);
        shotsVersusEnemies(*g);
        EXPECT_EQ(g.pools().playerShotPool.count, c.hit ? 0 : 1) << "shot at row " << c.shotY;
    }
}

TEST(Collisions, PlainShotsAndMissilesEndAtTheirFirstHitAndDealTheirFullPower) {
    struct Case {
        std::uint16_t kind;
        std::int16_t power;
        std::uint16_t classId;
        std::int16_t hitPointsLeft;  // 0: destroyed
        std::uint32_t score;         // the class's worth when destroyed
    };
    const Case cases[] = {{SHOT_PLAIN, 1, 3, 4, 0},
                          {SHOT_HOMING, 3, 3, 2, 0},
                          {SHOT_HOMING, 3, 1, 0, 33},
                          {SHOT_STRAIGHT, 3, 6, 0, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.classId);
        CombatGame g;
        g.enemy(200, 50, c.classId);
        g.playerShot(205, 52, c.kind, c.power);
        shotsVersusEnemies(*g);
        EXPECT_EQ(g.pools().playerShotPool.count, 0);
        if (c.hitPointsLeft > 0) {
            ASSERT_EQ(g.pools().enemyPool.count, 1);
            EXPECT_EQ(g.pools().enemyPool[0].hitPoints, c.hitPointsLeft);
            EXPECT_EQ(g->world.counters.score, 0u);
        } else {
            EXPECT_EQ(g.pools().enemyPool.count, 0);
            EXPECT_EQ(g->world.counters.score, c.score);
        }
    }
}

TEST(Collisions, TheFifthPlainHitDestroysAFiveHitPointEnemy) {
    CombatGame g;
    g.enemy(200, 50, 4);
    for (int hit = 1; hit <= 5; ++hit) {
        g.playerShot(190, 50, SHOT_PLAIN, 1);
        shotsVersusEnemies(*g);
        EXPECT_EQ(g.pools().enemyPool.count, hit < 5 ? 1 : 0) << hit;
    }
    EXPECT_EQ(g->world.counters.score, 50u);
    EXPECT_EQ(g.pools().explosionPool.count > 0, true);
}

TEST(Collisions, APiercingShotCarriesTheRestOfItsPowerThroughARow) {
    CombatGame g;
    for (int e = 0; e < 5; ++e)
        g.enemy(200, 50, 1);
    Shot& shot = g.playerShot(200, 50, SHOT_PIERCING, 4);
    // One enemy per frame: the last in the pool first.
    for (std::int16_t left : {3, 2, 1}) {
        shotsVersusEnemies(*g);
        ASSERT_EQ(g.pools().playerShotPool.count, 1);
        EXPECT_EQ(shot.power, left);
    }
    EXPECT_EQ(g.pools().enemyPool.count, 2);
    // 1 hit point is not less than a power of 1: the fourth enemy ends the shot, and dies.
    shotsVersusEnemies(*g);
    EXPECT_EQ(g.pools().playerShotPool.count, 0);
    EXPECT_EQ(g.pools().enemyPool.count, 1);
    EXPECT_EQ(g->world.counters.score, 4u * 33);
}

TEST(Collisions, TwoShotsOnOneEnemyInOneFrameBothCount) {
    CombatGame g;
    g.enemy(200, 50, 3);
    g.playerShot(195, 50, SHOT_PLAIN, 1);
    g.playerShot(196, 51, SHOT_PLAIN, 1);
    shotsVersusEnemies(*g);
    EXPECT_EQ(g.pools().playerShotPool.count, 0);
    EXPECT_EQ(g.pools().enemyPool[0].hitPoints, 3);

    // When the first destroys it, the second finds nothing and flies on.
    CombatGame h;
    h.enemy(200, 50, 1);
    h.playerShot(195, 50, SHOT_PLAIN, 1);
    h.playerShot(196, 51, SHOT_PLAIN, 1);
    shotsVersusEnemies(*h);
    EXPECT_EQ(h.pools().enemyPool.count, 0);
    ASSERT_EQ(h.pools().playerShotPool.count, 1);
    EXPECT_EQ(fixedInt(h.pools().playerShotPool[0].x), 195);
}

TEST(Collisions, ADestroyedEnemyScoresDropsItsCapsuleAndExplodes) {
    CombatGame g;
    g.enemy(10, 10, 1);
    g.enemy(200, 60, 1 | DROPS_CAPSULE);
    g.enemy(30, 30, 11);
    destroyEnemy(*g, 3);  // beyond the pool: nothing
    EXPECT_EQ(g.pools().enemyPool.count, 3);
    EXPECT_EQ(g->world.counters.score, 0u);

    g->world.counters.score = 0xFFFFFFF0u;  // the score wraps at 32 bits
    destroyEnemy(*g, 1);
    EXPECT_EQ(g->world.counters.score, 0xFFFFFFF0u + 33u);
    ASSERT_EQ(g.pools().enemyPool.count, 2);
    EXPECT_EQ(fixedInt(g.pools().enemyPool[1].x), 30);  // the later enemy moved down
    ASSERT_EQ(g.pools().capsulePool.count, 1);
    const Capsule& capsule = g.pools().capsulePool[0];
    EXPECT_GE(fixedInt(capsule.x), 200 - 3);
    EXPECT_LE(fixedInt(capsule.x), 200 + 4);
    EXPECT_GE(fixedInt(capsule.y), 60 - 3);
    EXPECT_LE(fixedInt(capsule.y), 60 + 4);
    ASSERT_GE(g.pools().explosionPool.count, 1);
    EXPECT_EQ(g.pools().explosionPool[0].x, fixedFromInt(200));
    EXPECT_EQ(g.pools().explosionPool[0].y, fixedFromInt(60));

    // Full capsule and explosion pools drop the capsule and explosion; the score still counts.
    CombatGame h;
    h.enemy(200, 60, 2 | DROPS_CAPSULE);
    h.pools().capsulePool.count = 30;
    h.pools().explosionPool.count = 30;
    destroyEnemy(*h, 0);
    EXPECT_EQ(h->world.counters.score, 45u);
    EXPECT_EQ(h.pools().enemyPool.count, 0);
}

TEST(Collisions, EachCapsuleMovesTheHighlightOneSlotOnFromNoneTo1To6AndRound) {
    CombatGame g;
    g.ship(100, 80);
    const std::uint16_t expected[] = {1, 2, 3, 4, 5, 6, 1, 2};
    for (std::uint16_t slot : expected) {
        g.capsule(105, 82);
        shipVersusCapsules(*g);
        EXPECT_EQ(g.weapons().selectedSlot, slot);
        EXPECT_EQ(g.pools().capsulePool.count, 0);
    }
    // Two in one frame move it two slots; one out of reach stays.
    g.capsule(104, 80);
    g.capsule(300, 80);
    g.capsule(96, 84);
    shipVersusCapsules(*g);
    EXPECT_EQ(g.weapons().selectedSlot, 4);
    ASSERT_EQ(g.pools().capsulePool.count, 1);
    EXPECT_EQ(fixedInt(g.pools().capsulePool[0].x), 300);

    // Only the active ship picks them up.
    for (std::uint16_t state : {SHIP_ENTERING, SHIP_DEAD}) {
        CombatGame h;
        h.ship(100, 80, state);
        h.capsule(100, 80);
        shipVersusCapsules(*h);
        EXPECT_EQ(h.weapons().selectedSlot, 0);
        EXPECT_EQ(h.pools().capsulePool.count, 1);
    }
}

TEST(Collisions, RammingUsesTheShieldUpAndASecondRamInTheSameFrameDestroysTheShip) {
    CombatGame g;
    g.ship(100, 80);
    g->world.counters.lives = 3;
    g.weapons().selectedSlot = 6;
    activatePowerUp(*g);
    ASSERT_EQ(g.weapons().shieldLevel, 1);
    std::uint16_t timer = g.weapons().powerSlots[SLOT_SHIELD].timer;
    g.enemy(102, 80, 2);
    shipVersusEnemies(*g);
    EXPECT_EQ(g->world.ship.shipState, SHIP_ACTIVE);
    EXPECT_EQ(g.pools().enemyPool.count, 0);
    EXPECT_EQ(g->world.counters.score, 45u);
    EXPECT_EQ(g.weapons().shieldLevel, 0);
    EXPECT_EQ(g.weapons().powerSlots[SLOT_SHIELD].level, -1);
    EXPECT_EQ(g.weapons().powerSlots[SLOT_SHIELD].nextLevel, 0);
    EXPECT_EQ(g.weapons().powerSlots[SLOT_SHIELD].timer, timer);

    g.weapons().selectedSlot = 6;
    activatePowerUp(*g);
    g.enemy(90, 75, 1);
    g.enemy(110, 85, 2);
    g.enemy(400, 85, 2);
    shipVersusEnemies(*g);
    EXPECT_EQ(g->world.ship.shipState, SHIP_DEAD);
    EXPECT_EQ(g.pools().shipPool.count, 0);
    EXPECT_EQ(g->world.counters.lives, 2);
    EXPECT_EQ(g.pools().enemyPool.count, 1);  // both rammers destroyed, the far one left
    EXPECT_EQ(g->world.counters.score, 45u + 45u + 33u);
}

TEST(Collisions, WithoutAShieldTwoAttackersInOneFrameCostOneLife) {
    // Two enemies: the first found destroys the ship and ends the pass.
    CombatGame g;
    g.ship(100, 80);
    g->world.counters.lives = 3;
    g.enemy(95, 80, 1);
    g.enemy(105, 80, 2);
    checkCollisions(*g);
    EXPECT_EQ(g->world.counters.lives, 2);
    EXPECT_EQ(g->world.ship.shipState, SHIP_DEAD);
    ASSERT_EQ(g.pools().enemyPool.count, 1);
    EXPECT_EQ(fixedInt(g.pools().enemyPool[0].x), 95);
    EXPECT_EQ(g->world.counters.score, 45u);
    int shipExplosions = 0;
    for (std::uint16_t i = 0; i < g.pools().explosionPool.count; ++i)
        if (g.pools().explosionPool[i].x == fixedFromInt(100)) ++shipExplosions;
    EXPECT_EQ(shipExplosions, 1);

    // Two enemy shots likewise; the second stays in flight.
    CombatGame h;
    h.ship(100, 80);
    h->world.counters.lives = 1;
    h.enemyShot(95, 80);
    h.enemyShot(105, 80);
    checkCollisions(*h);
    EXPECT_EQ(h->world.counters.lives, 0);
    ASSERT_EQ(h.pools().enemyShotPool.count, 1);
    EXPECT_EQ(fixedInt(h.pools().enemyShotPool[0].x), 95);
}

TEST(Collisions, TheShieldAbsorbsEveryEnemyShotAndStaysUp) {
    CombatGame g;
    g.ship(100, 80);
    g->world.counters.lives = 3;
    g.weapons().shieldLevel = 1;
    for (int k = 0; k < 4; ++k)
        g.enemyShot(96 + 2 * k, 78 + k);
    g.enemyShot(250, 80);
    shipVersusEnemyShots(*g);
    EXPECT_EQ(g->world.ship.shipState, SHIP_ACTIVE);
    EXPECT_EQ(g.weapons().shieldLevel, 1);
    EXPECT_EQ(g->world.counters.lives, 3);
    ASSERT_EQ(g.pools().enemyShotPool.count, 1);
    EXPECT_EQ(fixedInt(g.pools().enemyShotPool[0].x), 250);
}

TEST(Collisions, AGlidingShipCanBeHitAndADeadOneTakesNoPart) {
    CombatGame g;
    g.ship(40, 80, SHIP_ENTERING);
    g->world.counters.lives = 3;
    g.enemyShot(45, 80);
    checkCollisions(*g);
    EXPECT_EQ(g->world.ship.shipState, SHIP_DEAD);
    EXPECT_EQ(g->world.counters.lives, 2);

    // The dead ship's record still lies there, but nothing touches it; shots still score.
    g.enemyShot(40, 80);
    g.enemy(40, 80, 1);
    g.enemy(200, 50, 1);
    g.playerShot(200, 50, SHOT_PLAIN, 1);
    checkCollisions(*g);
    EXPECT_EQ(g->world.counters.lives, 2);
    EXPECT_EQ(g.pools().enemyShotPool.count, 1);
    EXPECT_EQ(g.pools().enemyPool.count, 1);
    EXPECT_EQ(g->world.counters.score, 33u);
}

TEST(Collisions, AFrame0ObjectNeverCollides) {
    CombatGame g;
    g.ship(100, 80).frame = 0;
    g->world.counters.lives = 3;
    g.enemy(100, 80, 1);
    g.enemyShot(100, 80);
    g.capsule(100, 80);
    checkCollisions(*g);
    EXPECT_EQ(g->world.ship.shipState, SHIP_ACTIVE);
    EXPECT_EQ(g.weapons().selectedSlot, 0);
    EXPECT_EQ(g.pools().enemyPool.count, 1);
}
