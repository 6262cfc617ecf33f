// The pools and the three per-frame steps that walk them.
#include <gtest/gtest.h>

#include "video/back_buffer.h"
#include "video/sprites.h"
#include "world_fixture.h"

// Removal closes the gap by moving the later records down one place, and a full pool answers
// append with a null pointer, so the result must be tested before use.
TEST(ObjectPool, AppendStopsAtCapacityAndRemovalKeepsOrder) {
    ObjectPool<Capsule> pool;
    for (int i = 0; i < POOL_CAPACITY; ++i) {
        Capsule* c = pool.append();
        ASSERT_NE(c, nullptr);
        c->frame = static_cast<std::uint16_t>(i);
    }
    EXPECT_EQ(pool.append(), nullptr);
    EXPECT_EQ(pool.count, POOL_CAPACITY);

    pool.count = 3;
    pool.removeAt(3);  // at or past count: nothing
    pool.removeAt(100);
    EXPECT_EQ(pool.count, 3);
    pool.removeAt(0);
    ASSERT_EQ(pool.count, 2);
    EXPECT_EQ(pool[0].frame, 1);
    EXPECT_EQ(pool[1].frame, 2);
    pool.removeAt(1);  // the last record: only the count drops
    EXPECT_EQ(pool.count, 1);
    EXPECT_EQ(pool[0].frame, 1);
    // Index 1 is now past the count, yet its slot still reads frame 2, because removing the last
    // record overwrites nothing.
    EXPECT_EQ(pool[1].frame, 2);
}

TEST(AddExplosion, CompanionOneInFourWithItsOffsetsAndDelay) {
    WorldGame game;
    // Find a state whose next draw gives a companion, and one that does not.
    while ((game.peekRandom() & 3) != 0)
        gameRandom(game->video.gameRandom);
    // The low two bits of one draw decide on the companion, and 0 brings it. Its column and row
    // offsets then come from the two draws after that one, read here in advance because
    // addExplosion moves the generator on.
    std::uint16_t r1 = game.peekRandom(1), r2 = game.peekRandom(2);
    const Fixed16 x = fixedFromInt(200) + 0x1234, y = fixedFromInt(50) + 0x8000;
    addExplosion(*game, x, y);
    ObjectPool<Explosion>& pool = game.pools().explosionPool;
    ASSERT_EQ(pool.count, 2);
    EXPECT_EQ(pool[0].x, x);
    EXPECT_EQ(pool[0].y, y);
    EXPECT_EQ(pool[0].frame, 31);
    EXPECT_EQ(pool[0].firstFrame, 31);
    EXPECT_EQ(pool[0].lastFrame, 39);
    EXPECT_EQ(pool[0].animCountdown, 0);
    EXPECT_EQ(pool[0].delay, 0);
    // The low four bits less 7 give an offset of -7 to 8 pixels: bits of 12 move the companion 5
    // columns right. The row gets 10 more, so it lands 3 to 18 rows further down.
    EXPECT_EQ(pool[1].x, x + fixedFromInt((r1 & 15) - 7)) << "the fraction is kept";
    EXPECT_EQ(pool[1].y, y + fixedFromInt((r2 & 15) - 7 + 10));
    EXPECT_EQ(pool[1].frame, 31);
    EXPECT_EQ(pool[1].delay, 10);

    while ((game.peekRandom() & 3) == 0)
        gameRandom(game->video.gameRandom);
    std::uint16_t after = game.peekRandom(1);
    addExplosion(*game, x, y);
    EXPECT_EQ(pool.count, 3);
    EXPECT_EQ(game.peekRandom(), after) << "one draw only";
}

TEST(AddExplosion, NearlyFullAndFullPools) {
    WorldGame game;
    while ((game.peekRandom() & 3) != 0)
        gameRandom(game->video.gameRandom);
    ObjectPool<Explosion>& pool = game.pools().explosionPool;
    // With a capacity of 30, a count of 29 leaves one free place. The random state was moved on
    // above until a companion is due, so only the lack of room can keep it out.
    pool.count = 29;
    std::uint16_t afterOne = game.peekRandom(1);
    addExplosion(*game, 0, 0);
    EXPECT_EQ(pool.count, 30) << "the explosion takes the last place, its companion is dropped";
    EXPECT_EQ(game.peekRandom(), afterOne) << "no offsets are drawn for the dropped companion";

    GameRandomState before = game->video.gameRandom;
    addExplosion(*game, 0, 0);
    EXPECT_EQ(pool.count, 30);
    EXPECT_EQ(game->video.gameRandom.current, before.current) << "a full pool draws nothing";
}

TEST(AddCapsule, PlacedAroundThePointByTwoDraws) {
    WorldGame game;
    std::uint16_t r1 = game.peekRandom(0), r2 = game.peekRandom(1);
    addCapsule(*game, fixedFromInt(100) + 5, fixedFromInt(60));
    ASSERT_EQ(game.pools().capsulePool.count, 1);
    const Capsule& c = game.pools().capsulePool[0];
    // The low three bits less 3 give -3 to 4 pixels: bits of 6 put the capsule 3 columns to the
    // right. The first draw is for the column, the second for the row, and the tiny fraction of 5
    // is kept.
    EXPECT_EQ(c.x, fixedFromInt(100 + (r1 & 7) - 3) + 5);
    EXPECT_EQ(c.y, fixedFromInt(60 + (r2 & 7) - 3));
    EXPECT_EQ(c.frame, 44);
    EXPECT_EQ(c.firstFrame, 44);
    EXPECT_EQ(c.lastFrame, 52);
    EXPECT_EQ(c.animCountdown, 0);
    game.pools().capsulePool.count = POOL_CAPACITY;
    GameRandomState before = game->video.gameRandom;
    addCapsule(*game, 0, 0);
    EXPECT_EQ(game->video.gameRandom.current, before.current);
}

// The cases come in pairs, the last position that stays and the first that leaves. Player shots
// live in columns -31 to 383 and rows -23 to 169; the field for enemy shots is wider by 150
// columns on the right, 350 on the left and 50 rows above and below.
TEST(MoveObjects, ShotsStayOnlyInsideTheirFields) {
    struct Case {
        int x, y;
        bool enemyShot;
        bool stays;
    };
    const Case cases[] = {
        {383, 0, false, true},  {384, 0, false, false}, {-31, 0, false, true},
        {-32, 0, false, false}, {0, 169, false, true},  {0, 170, false, false},
        {0, -23, false, true},  {0, -24, false, false}, {533, 0, true, true},
        {534, 0, true, false},  {-381, 0, true, true},  {-382, 0, true, false},
        {0, 219, true, true},   {0, 220, true, false},  {0, -73, true, true},
        {0, -74, true, false},
    };
    for (const Case& c : cases) {
        WorldGame game;
        game.ship().shipState = SHIP_ACTIVE;
        ObjectPool<Shot>& pool =
            c.enemyShot ? game.pools().enemyShotPool : game.pools().playerShotPool;
        // Each shot reaches the tested position in this movement step.
        *pool.append() = makeShot(c.x - 3, c.y - 1, fixedFromInt(3), fixedFromInt(1), 1);
        moveObjects(*game);
        EXPECT_EQ(pool.count, c.stays ? 1 : 0)
            << (c.enemyShot ? "enemy" : "player") << " shot at " << c.x << ", " << c.y;
    }
}

// A removal moves the next record into the freed index, and the pass must neither skip that record
// nor move it twice. The shots at 100, 200 and 300 must each gain exactly one step of 2, while the
// other two reach 384 and 385.
TEST(MoveObjects, RemovalsDuringAPassKeepTheOthersInOrder) {
    WorldGame game;
    game.ship().shipState = SHIP_ACTIVE;
    ObjectPool<Shot>& pool = game.pools().playerShotPool;
    const int columns[] = {100, 382, 200, 383, 300};  // the two at 382 and 383 leave
    for (int x : columns)
        *pool.append() = makeShot(x, 50, fixedFromInt(2), 0);
    // A wrapping velocity is added as it stands.
    pool[4].vy = static_cast<Fixed16>(0x80000000u);
    // The sum of 0x7FFFFFFF and 0x80000000 wraps to 0xFFFFFFFF, which is -1. That lies just above
    // row 0, inside the field, so the shot is kept.
    pool[4].y = static_cast<Fixed16>(0x7FFFFFFF);
    moveObjects(*game);
    ASSERT_EQ(pool.count, 3);
    EXPECT_EQ(fixedInt(pool[0].x), 102);
    EXPECT_EQ(fixedInt(pool[1].x), 202);
    EXPECT_EQ(fixedInt(pool[2].x), 302);
    EXPECT_EQ(pool[2].y, -1);
}

TEST(MoveObjects, CapsulesDriftHalfAPixelAndGoBelowColumn0) {
    WorldGame game;
    game.ship().shipState = SHIP_ACTIVE;
    ObjectPool<Capsule>& pool = game.pools().capsulePool;
    pool.count = 2;
    pool[0] = Capsule{};
    // From 0x10000 the capsule goes to 0x8000, then 0, then -0x8000. Column 0 itself still counts
    // as inside; only the step below it removes the record.
    pool[0].x = fixedFromInt(1);
    pool[1] = Capsule{};
    pool[1].x = 0;
    moveObjects(*game);
    ASSERT_EQ(pool.count, 1) << "a capsule created at column 0 goes in the first step";
    EXPECT_EQ(pool[0].x, 0x8000);
    moveObjects(*game);
    EXPECT_EQ(pool[0].x, 0);
    EXPECT_EQ(pool.count, 1);
    moveObjects(*game);
    EXPECT_EQ(pool.count, 0);
}

TEST(MoveObjects, NothingMovesWhileTheShipEntersButEverythingAnimates) {
    WorldGame game;
    game.spawn(0);
    // With their delays gone, the enemies have only the ship's state to hold them back.
    for (Enemy& e : game.pools().enemyPool.records)
        e.delay = 0;
    *game.pools().playerShotPool.append() = makeShot(100, 50, fixedFromInt(5), 0);
    *game.pools().enemyShotPool.append() = makeShot(200, 50, fixedFromInt(-3), 0, 0);
    game.pools().capsulePool.count = 1;
    game.pools().capsulePool[0] = Capsule{};
    game.pools().capsulePool[0].x = fixedFromInt(150);
    game.pools().capsulePool[0].firstFrame = 44;
    game.pools().capsulePool[0].lastFrame = 52;
    game.pools().capsulePool[0].frame = 44;
    game.ship().shipState = SHIP_ENTERING;
    game->world.waves.waveMode = MODE_STAY;
    game->world.waves.waveScroll = fixedFromInt(10);
    game->world.waves.waveScrollStep = fixedFromInt(-1);
    Pools before = game.pools();
    for (int frame = 0; frame < 5; ++frame) {
        moveObjects(*game);
        animateObjects(*game);
    }
    const Pools& after = game.pools();
    EXPECT_EQ(after.playerShotPool[0].x, before.playerShotPool[0].x);
    EXPECT_EQ(after.enemyShotPool[0].x, before.enemyShotPool[0].x);
    EXPECT_EQ(after.capsulePool[0].x, before.capsulePool[0].x);
    EXPECT_EQ(after.enemyPool[0].x, before.enemyPool[0].x);
    EXPECT_EQ(after.enemyPool[0].pathPoint, before.enemyPool[0].pathPoint);
    EXPECT_EQ(game->world.waves.waveScroll, fixedFromInt(10));
    // An enemy starts with countdown 4 and advances on the fifth step; the capsule (0) on the
    // first and again on the sixth.
    EXPECT_EQ(after.enemyPool[0].frame, before.enemyPool[0].frame + 1);
    EXPECT_EQ(after.capsulePool[0].frame, 45);
}

TEST(AnimateObjects, LoopsBackToTheFirstFrameAndCountsFiveStepsAFrame) {
    WorldGame game;
    ObjectPool<Enemy>& enemies = game.pools().enemyPool;
    enemies.count = 1;
    enemies[0] = Enemy{};
    enemies[0].firstFrame = 73;
    enemies[0].lastFrame = 79;
    enemies[0].frame = 81;  // a frame offset past the set's end
    enemies[0].animCountdown = 4;
    std::vector<int> frames;
    for (int step = 0; step < 16; ++step) {
        animateObjects(*game);
        frames.push_back(enemies[0].frame);
    }
    // The countdown of 4 holds frame 81 for four steps; the fifth finds it past 79 and goes back
    // to 73. From then on a frame lasts five steps, so 74 comes at step 10 and 75 at step 15. A
    // wrap that looked only for frame 79 itself would run on to 82.
    EXPECT_EQ(frames,
              (std::vector<int>{81, 81, 81, 81, 73, 73, 73, 73, 73, 74, 74, 74, 74, 74, 75, 75}));
}

TEST(AnimateObjects, AnExplosionIsSeenFor41FramesAndACompanionFirstAfter10) {
    // Created in the collision step (after the animation step, before drawing): the frame it is
    // drawn in counts first. Each later frame runs animation, then drawing.
    auto framesSeen = [](std::int16_t delay) {
        WorldGame game;
        ObjectPool<Explosion>& pool = game.pools().explosionPool;
        pool.count = 1;
        pool[0] = Explosion{};
        pool[0].firstFrame = pool[0].frame = 31;
        pool[0].lastFrame = 39;
        pool[0].delay = delay;
        std::vector<int> drawnIn;  // frames, counted from creation, in which it is drawn
        for (int frame = 0; frame < 80; ++frame) {
            if (frame > 0) animateObjects(*game);
            // An explosion does not loop: after its last frame it leaves the pool, so the count
            // has to be tested along with the delay.
            if (pool.count == 1 && pool[0].delay == 0) drawnIn.push_back(frame);
        }
        return drawnIn;
    };
    std::vector<int> plain = framesSeen(0);
    // Frame 31 is seen once, because a countdown of 0 lets the first animation step move on to 32.
    // The eight frames 32 to 39 then last five steps each, which gives 1 + 8 x 5 = 41.
    ASSERT_EQ(plain.size(), 41u);
    EXPECT_EQ(plain.front(), 0);
    EXPECT_EQ(plain.back(), 40);
    std::vector<int> companion = framesSeen(10);
    ASSERT_EQ(companion.size(), 41u);
    // Ten animation steps use up the delay without advancing the picture, so frame 31 is first
    // seen in frame 10 and the last picture in frame 50.
    EXPECT_EQ(companion.front(), 10);
}

TEST(DrawObjects, ExplosionsOverTheShipOverEnemiesOverCapsulesOverShots) {
    WorldGame game;
    Pools& pools = game.pools();
    auto place = [](GameObject& o, std::uint16_t frame) {
        o.x = fixedFromInt(100);
        o.y = fixedFromInt(40);
        o.frame = frame;
    };
    pools.enemyShotPool.count = 1;
    place(pools.enemyShotPool[0], 14);
    pools.playerShotPool.count = 1;
    place(pools.playerShotPool[0], 19);
    pools.capsulePool.count = 1;
    place(pools.capsulePool[0], 44);
    pools.enemyPool.count = 1;
    place(pools.enemyPool[0], 65);
    pools.shipPool.count = 1;
    place(pools.shipPool[0], 1);
    pools.explosionPool.count = 2;
    place(pools.explosionPool[0], 33);
    place(pools.explosionPool[1], 36);
    pools.explosionPool[1].delay = 3;  // waiting: not drawn
    drawObjects(*game);

    // Each pixel shows the topmost opaque frame at it.
    const std::uint16_t order[] = {33, 1, 65, 44, 19, 14};
    const std::uint8_t* bank = spriteBank();
    int checked = 0;
    for (int row = 0; row < SPRITE_HEIGHT; ++row)
        for (int column = 0; column < SPRITE_WIDTH; ++column) {
            std::uint8_t expected = BACKGROUND_COLOUR;
            for (std::uint16_t frame : order) {
                // A frame's pixels lie row after row in the bank, and the value 0 is transparent,
                // so the search goes on to the frame beneath. Frame 36 is left out of the list
                // because a delayed explosion must not show.
                std::uint8_t pixel = bank[frame * SPRITE_BYTES + row * SPRITE_WIDTH + column];
                if (pixel != 0) {
                    expected = pixel;
                    break;
                }
            }
            checked += expected != BACKGROUND_COLOUR;
            ASSERT_EQ(game->video.backBuffer.pixels[(40 + row) * BACKBUFFER_WIDTH + 100 + column],
                      expected)
                << row << ", " << column;
        }
    // Guards against a picture with almost nothing opaque, where comparing background with
    // background would prove no order.
    EXPECT_GT(checked, 100);
}
