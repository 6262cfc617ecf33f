// Spawning waves, the path step, the formation scroll and the sequencing of waves.
#include <gtest/gtest.h>

#include "world_fixture.h"

// Drives the wave code frame by frame on a real WorldGame and compares pools and counters with
// worked-out values. spawn fills the enemy pool and sets the scroll state, moveEnemies steps the
// enemies along their paths, scrollWave shifts the formation, and advanceWaves decides when the
// next wave comes. Where both run in a frame, moveEnemies goes before scrollWave, and the expected
// positions depend on that order. Tests of a single step set pool counts, delays and path
// positions by hand instead of playing up to them.
TEST(SpawnWave, Wave1StandsAt400By73WithItsLooksClassesAndDelays) {
    WorldGame game;
    game.pools().enemyPool.count = 25;  // whatever was there is replaced
    game.spawn(0);
    const ObjectPool<Enemy>& enemies = game.pools().enemyPool;
    ASSERT_EQ(enemies.count, 10);
    for (std::uint16_t i = 0; i < 10; ++i) {
        const Enemy& e = enemies[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.x, fixedFromInt(400));
        EXPECT_EQ(e.y, fixedFromInt(73));
        EXPECT_EQ(e.baseX, fixedFromInt(400));
        EXPECT_EQ(e.baseY, fixedFromInt(73));
        EXPECT_EQ(e.delay, 40 + 8 * i);
        EXPECT_EQ(e.firstFrame, 65);
        EXPECT_EQ(e.lastFrame, 72);
        // The looks start one frame apart and repeat after seven: enemies 0 to 6 begin at 65 to
        // 71, and enemy 7 at 65 again.
        EXPECT_EQ(e.frame, 65 + i % 7);
        EXPECT_EQ(e.animCountdown, 4);
        EXPECT_EQ(e.classId, (i == 1 || i == 5) ? 0x8001 : 1);
        EXPECT_EQ(e.hitPoints, 1);
        EXPECT_EQ(e.scoreValue, 33);
        // Path 1 begins at point 382 of the shared point list. pathEnd is one past its last point,
        // 763.
        EXPECT_EQ(e.pathStart, pathPoints() + 382);
        EXPECT_EQ(e.pathPoint, e.pathStart);
        EXPECT_EQ(e.pathEnd, pathPoints() + 764);
    }
    // After the first wave has spawned, the script position stands on the second, whose index is
    // 1.
    EXPECT_EQ(game.waves().nextWave, WorldGame::wave(1));
    EXPECT_EQ(game.waves().waveMode, 0);
}

TEST(SpawnWave, StartPointsAndClassesOfAFormation) {
    WorldGame game;
    game.spawn(3);  // wave 4: nine on path 2, 10 points apart
    const ObjectPool<Enemy>& enemies = game.pools().enemyPool;
    ASSERT_EQ(enemies.count, 9);
    for (std::uint16_t i = 0; i < 9; ++i) {
        // Path 2 begins at point 764, so enemy 3 starts on point 794. An enemy stands at its base
        // plus the offset held in its point.
        PathPoint p = pathPoints()[764 + 10 * i];
        EXPECT_EQ(enemies[i].pathPoint, pathPoints() + 764 + 10 * i);
        EXPECT_EQ(enemies[i].x, fixedFromInt(400 + p.x));
        EXPECT_EQ(enemies[i].y, fixedFromInt(80 + p.y));
        EXPECT_EQ(enemies[i].hitPoints, 1);
        EXPECT_EQ(enemies[i].scoreValue, 45);
    }
    EXPECT_EQ(game.waves().waveMode, 1);
    EXPECT_EQ(game.waves().waveScroll, fixedFromInt(400));
    EXPECT_EQ(game.waves().waveScrollEnd, fixedFromInt(-50));
    EXPECT_EQ(game.waves().waveScrollStep, static_cast<Fixed16>(0xFFFF4E20u));
}

TEST(SpawnWave, TheEndMarkerChangesNothing) {
    WorldGame game;
    game.spawn(8);
    // Emptied by hand, so that any enemy spawned from the end marker would show.
    game.pools().enemyPool.count = 0;
    WaveRecord next = game.waves().nextWave;
    // Index 11 is the end marker behind the eleven waves.
    game.spawn(11);
    EXPECT_EQ(game.pools().enemyPool.count, 0);
    EXPECT_EQ(game.waves().waveMode, 2) << "the last wave's mode and scroll stay";
    EXPECT_EQ(game.waves().waveScroll, fixedFromInt(450));
    EXPECT_EQ(game.waves().nextWave, next);
}

TEST(MoveEnemies, WaitTheDelayThenOnePointPerFrameUntilThePathEnds) {
    WorldGame game;
    game.spawn(0);
    ObjectPool<Enemy>& enemies = game.pools().enemyPool;
    // The first enemy's delay of 40 is used up without a move, while the second goes from 48 to 8
    // in the same frames.
    for (int frame = 1; frame <= 40; ++frame) {
        moveEnemies(*game);
        ASSERT_EQ(enemies[0].x, fixedFromInt(400)) << frame;
    }
    EXPECT_EQ(enemies[0].delay, 0);
    EXPECT_EQ(enemies[1].delay, 8);
    // Starts at 1 because the enemy already stands on point 0 while it waits; k = 381 is the last
    // point of the path.
    for (int k = 1; k < 382; ++k) {
        moveEnemies(*game);
        PathPoint p = pathPoints()[382 + k];
        ASSERT_EQ(enemies[0].x, fixedFromInt(400 + p.x)) << k;
        ASSERT_EQ(enemies[0].y, fixedFromInt(73 + p.y)) << k;
    }
    EXPECT_EQ(fixedInt(enemies[0].x), 400 - 498);
    EXPECT_EQ(fixedInt(enemies[0].y), 73 - 63);
    EXPECT_EQ(enemies.count, 10);
    moveEnemies(*game);  // past its last point, in mode 0: gone
    EXPECT_EQ(enemies.count, 9);
    EXPECT_EQ(enemies[0].delay, 0) << "the second enemy moved up to place 0";
    // 40 + 381 + 1 = 422 frames have passed. The second enemy waited 48 of them, so it has taken
    // 374 steps.
    EXPECT_EQ(enemies[0].pathPoint, pathPoints() + 382 + 374) << "8 points behind the first";
}

TEST(MoveEnemies, FormationsLoopTheirPaths) {
    WorldGame game;
    game.spawn(3);
    ObjectPool<Enemy>& enemies = game.pools().enemyPool;
    // Put on its last point, so that the next step has to wrap.
    enemies[0].pathPoint = enemies[0].pathEnd - 1;
    moveEnemies(*game);
    EXPECT_EQ(enemies[0].pathPoint, enemies[0].pathStart);
    EXPECT_EQ(enemies[0].x, fixedFromInt(400));
    // The first point of path 2 lies 44 below the base and has no offset in x.
    EXPECT_EQ(enemies[0].y, fixedFromInt(80 + 44));
}

TEST(ScrollWave, Wave4SlidesLeftAndVanishesAtMinus50) {
    WorldGame game;
    game.spawn(3);
    const Fixed16 step = static_cast<Fixed16>(0xFFFF4E20u);
    // The counter's integer half first reads -50 after 647 steps (400 - 647 x 0.6948 = -49.55).
    for (int frame = 1; frame <= 647; ++frame) {
        moveEnemies(*game);
        scrollWave(*game);
    }
    EXPECT_EQ(game.waves().waveScroll, fixedFromInt(400) + 647 * step);
    // The integer half rounds down, so -49.55 already reads as -50.
    EXPECT_EQ(fixedInt(game.waves().waveScroll), -50);
    // Reaching the end value does not remove the formation in the same call: after the 647th
    // scrollWave the nine are still there, and the 648th clears them.
    ASSERT_EQ(game.pools().enemyPool.count, 9);
    EXPECT_EQ(game.pools().enemyPool[8].baseX, fixedFromInt(400) + 647 * step);
    // An enemy's position uses the base as it was before the frame's scroll step.
    moveEnemies(*game);
    EXPECT_EQ(fixedInt(game.pools().enemyPool[0].x), -50 + game.pools().enemyPool[0].pathPoint->x);
    scrollWave(*game);
    EXPECT_EQ(game.pools().enemyPool.count, 0) << "every enemy vanishes at once";
}

TEST(ScrollWave, StayingFormationsStopAtTheirEnds) {
    struct Case {
        int wave, start, end, frames;
    };
    // These waves scroll one whole pixel per frame, so frames is the distance from start to end:
    // 500 - 240 = 260 for wave 5.
    for (Case c : {Case{5, 500, 240, 260}, Case{9, 450, 250, 200}, Case{10, 500, 240, 260},
                   Case{11, -100, 150, 250}}) {
        WorldGame game;
        game.spawn(c.wave - 1);
        ObjectPool<Enemy>& enemies = game.pools().enemyPool;
        // Stops one frame short, to show that the end is not reached early.
        for (int frame = 1; frame < c.frames; ++frame) {
            moveEnemies(*game);
            scrollWave(*game);
            ASSERT_NE(fixedInt(game.waves().waveScroll), c.end) << "wave " << c.wave;
        }
        moveEnemies(*game);
        scrollWave(*game);
        EXPECT_EQ(game.waves().waveScroll, fixedFromInt(c.end)) << "wave " << c.wave;
        // Count and path position are noted on arrival, to be compared after 500 more frames.
        const std::uint16_t count = enemies.count;
        const PathPoint* point = enemies[0].pathPoint;
        for (int frame = 0; frame < 500; ++frame) {
            moveEnemies(*game);
            scrollWave(*game);
        }
        EXPECT_EQ(game.waves().waveScroll, fixedFromInt(c.end)) << "wave " << c.wave;
        EXPECT_EQ(enemies.count, count) << "the formation stays";
        for (std::uint16_t i = 0; i < enemies.count; ++i)
            EXPECT_EQ(enemies[i].baseX, fixedFromInt(c.end)) << "wave " << c.wave;
        EXPECT_NE(enemies[0].pathPoint, point) << "and keeps circling";
    }
}

TEST(AdvanceWaves, TheNextWaveSpawns71FramesAfterThePoolEmpties) {
    WorldGame game;
    game.spawn(0);
    // The state advanceWaves starts from is set by hand: a wave under way and an active ship.
    game.waves().waveActive = 1;
    game.ship().shipState = SHIP_ACTIVE;
    game.pools().enemyPool[0].delay = 0;
    game.pools().enemyPool.count = 1;
    advanceWaves(*game);
    EXPECT_EQ(game.waves().waveActive, 1) << "a waiting enemy keeps the wave active";
    game.pools().enemyPool.clear();
    advanceWaves(*game);  // the frame in which the pool is found empty
    EXPECT_EQ(game.waves().waveActive, 0);
    EXPECT_EQ(game.waves().waveCountdown, 70);
    // The countdown goes from 70 to 0 in these frames with nothing spawned; the spawn comes with
    // the call after them. Counted from the frame that found the pool empty, that is 70 + 1 = 71
    // frames.
    for (int frame = 1; frame <= 70; ++frame) {
        advanceWaves(*game);
        ASSERT_EQ(game.waves().waveCountdown, 70 - frame);
        ASSERT_EQ(game.pools().enemyPool.count, 0);
    }
    advanceWaves(*game);
    EXPECT_EQ(game.waves().waveActive, 1);
    EXPECT_EQ(waveIndex(game.waves().currentWave), 1);
    ASSERT_EQ(game.pools().enemyPool.count, 10);
    // Wave 2 has base row 0, where wave 1 has 73, so this shows which wave was spawned.
    EXPECT_EQ(game.pools().enemyPool[0].y, fixedFromInt(0));
}

TEST(AdvanceWaves, AfterWave11TheAttemptRepeatsEvery72Frames) {
    WorldGame game;
    game.spawn(10);
    game.waves().waveActive = 1;
    game.ship().shipState = SHIP_ACTIVE;
    game.pools().enemyPool.clear();
    std::vector<int> attempts;  // frames in which waveActive turns 1
    for (int frame = 1; frame <= 300; ++frame) {
        // Read before the call so that only the change from 0 to 1 is recorded, not each frame in
        // which the flag is set.
        std::uint16_t before = game.waves().waveActive;
        advanceWaves(*game);
        if (before == 0 && game.waves().waveActive == 1) attempts.push_back(frame);
        ASSERT_EQ(game.pools().enemyPool.count, 0);
    }
    // Frame 1 finds the pool empty, frames 2 to 71 count down, and frame 72 makes the attempt. It
    // spawns nothing, so frame 73 finds the pool empty again and the cycle restarts.
    EXPECT_EQ(attempts, (std::vector<int>{72, 144, 216, 288}));
    EXPECT_EQ(waveIndex(game.waves().currentWave), 11);
}

TEST(WaveIndex, CountsRecordsUpToTheEndMarker) {
    // A record that points nowhere counts as wave 0.
    EXPECT_EQ(waveIndex(WaveRecord{}), 0);
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(waveIndex(WorldGame::wave(i)), i);
}

TEST(PreparePathTable, EachEntryPointsAtItsFirstPoint) {
    WorldGame game;
    // Eight paths need nine entries: the last one marks where path 7 ends.
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(game.waves().pathTable[i], pathPoints() + PATH_TABLE[i]);
}
