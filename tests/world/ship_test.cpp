// The ship's life: a new game, the entry glide, steering, destruction, respawn and game over.
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace {

// The world steps of a play frame that concern the ship and the waves, in the frame's order.
void playSteps(WorldGame& game) {
    // The order matters: moveObjects comes before entryGlide, so in the frame that ends the glide
    // everything else is still held once more, and shipControls comes after it, so the ship can
    // steer in that same frame.
    moveObjects(*game);
    entryGlide(*game);
    shipControls(*game);
    animateObjects(*game);
    advanceWaves(*game);
}

PlayerShip& ship(WorldGame& game) {
    return game.pools().shipPool[0];
}

}  // namespace

TEST(NewGame, ThreeLivesNoPowerUpsWave1AndTheShipAtColumn0) {
    WorldGame game;
    WeaponState& weapons = game->world.weapons;
    // Values as an earlier game might leave them, so that the resets below have something to undo.
    weapons.powerSlots[0].level = 2;
    weapons.powerSlots[0].nextLevel = 3;
    weapons.powerSlots[0].timer = 1234;
    weapons.mainLevel = 4;
    weapons.sideLevel = 2;
    weapons.homingLevel = weapons.shieldLevel = 1;
    weapons.selectedSlot = 3;
    weapons.highlightPhase = 14;
    weapons.mainCooldown = 7;
    game->world.counters.score = 999;
    game->world.counters.highScore = 5000;
    game->frame.gameState = PLAYING;
    newGame(*game);

    EXPECT_EQ(game->world.counters.lives, 3);
    EXPECT_EQ(game->world.counters.score, 0u);
    EXPECT_EQ(game->world.counters.highScore, 5000u);
    // The level restarts at -1, not 0, and nextLevel one above it, like the 2 and 3 set before.
    EXPECT_EQ(weapons.powerSlots[0].level, -1);
    EXPECT_EQ(weapons.powerSlots[0].nextLevel, 0);
    EXPECT_EQ(weapons.powerSlots[0].timer, 1234) << "slot timers run on";
    EXPECT_EQ(weapons.mainLevel, 0);
    EXPECT_EQ(weapons.sideLevel, 0);
    EXPECT_EQ(weapons.homingLevel, 0);
    EXPECT_EQ(weapons.shieldLevel, 0);
    EXPECT_EQ(weapons.selectedSlot, 0);
    EXPECT_EQ(weapons.highlightPhase, 0);
    EXPECT_EQ(weapons.shipSpeed, 0x10000);
    EXPECT_EQ(weapons.mainDelay, 40);
    EXPECT_EQ(weapons.mainCooldown, 7) << "cooldowns are left as they are";
    EXPECT_EQ(game->frame.gameState, PLAYING);
    EXPECT_EQ(game.waves().waveActive, 1);
    EXPECT_EQ(game.waves().currentWave, WorldGame::wave(0));
    EXPECT_EQ(game.waves().nextWave, WorldGame::wave(1));
    EXPECT_EQ(game.ship().shipState, SHIP_ENTERING);
    // The countdown is loaded at the spawn already, ready for the next destruction; 105 makes the
    // ship return in the 106th wave step after it.
    EXPECT_EQ(game.ship().respawnCountdown, 105);
    ASSERT_EQ(game.pools().shipPool.count, 1);
    EXPECT_EQ(ship(game).x, fixedFromInt(0));
    EXPECT_EQ(ship(game).y, fixedFromInt(80));
    EXPECT_EQ(ship(game).frame, 1);
    EXPECT_EQ(ship(game).firstFrame, 1);
    EXPECT_EQ(ship(game).lastFrame, 12);
    EXPECT_EQ(ship(game).animCountdown, 1);
    // The first wave is spawned together with the ship but stays held until the entry glide is
    // over.
    EXPECT_EQ(game.pools().enemyPool.count, 10);
}

TEST(EntryGlide, FiftyOneFramesToColumn102ThenTheFieldIsCleared) {
    WorldGame game;
    newGame(*game);
    *game.pools().enemyShotPool.append() = makeShot(300, 80, fixedFromInt(-1), 0, 0);
    game.pools().capsulePool.count = 2;
    game.pools().explosionPool.count = 3;
    *game.pools().playerShotPool.append() = makeShot(10, 10, 0, 0);
    game.press(SC_RIGHT);  // held all along: ignored while the ship enters
    const Fixed16 enemyX = game.pools().enemyPool[0].x;
    for (int frame = 1; frame <= 50; ++frame) {
        playSteps(game);
        ASSERT_EQ(game.ship().shipState, SHIP_ENTERING) << frame;
        // The glide adds 2 pixels per frame from column 0, which makes column 100 after frame 50
        // and 102 after frame 51. The held key adds nothing yet.
        EXPECT_EQ(ship(game).x, fixedFromInt(2 * frame)) << frame;
        EXPECT_EQ(ship(game).y, fixedFromInt(80));
    }
    // Frame 51: the glide reaches column 102 and ends, and the controls step that follows in
    // the same frame already steers.
    playSteps(game);
    EXPECT_EQ(game.ship().shipState, SHIP_ACTIVE);
    // This is 102 from the glide and one more pixel from the held right key at the starting speed
    // of 1.0.
    EXPECT_EQ(ship(game).x, fixedFromInt(103));
    EXPECT_EQ(game.pools().enemyPool[0].x, enemyX) << "nothing else moved";
    // moveObjects ran while the ship was still entering, so the delay has its full 40; the first
    // count falls in the next frame, which leaves 39.
    EXPECT_EQ(game.pools().enemyPool[0].delay, 40);
    EXPECT_EQ(game.pools().enemyShotPool.count, 0);
    EXPECT_EQ(game.pools().playerShotPool.count, 0);
    EXPECT_EQ(game.pools().capsulePool.count, 0);
    EXPECT_EQ(game.pools().explosionPool.count, 0);
    EXPECT_EQ(game.pools().enemyPool.count, 10);
    playSteps(game);
    EXPECT_EQ(ship(game).x, fixedFromInt(104));
    EXPECT_EQ(game.pools().enemyPool[0].delay, 39) << "and the world moves";
}

// A key moves the ship by its full speed as long as the position before the move has not reached
// the limit on that side: rows 3 and 143, columns 34 and 318. So the ship may end beyond a limit
// by less than one step: from row 4 at speed 4.0 it lands on row 0, and from row 141 at 1.5 it
// goes to 142.5, then 144.
TEST(ShipControls, BoundsAreTestsBeforeTheMove) {
    struct Case {
        const char* name;
        Fixed16 speed;
        int x, y;
        std::vector<std::uint8_t> keys;
        int frames;
        Fixed16 endX, endY;
    };
    const Fixed16 one = 0x10000, four = 0x40000, onePointFive = 0x18000;
    const Case cases[] = {
        {"up stops at row 3", one, 100, 10, {SC_UP}, 20, fixedFromInt(100), fixedFromInt(3)},
        {"down stops at row 143",
         one,
         100,
         130,
         {SC_DOWN},
         20,
         fixedFromInt(100),
         fixedFromInt(143)},
        {"left stops at column 34", one, 40, 80, {SC_LEFT}, 20, fixedFromInt(34), fixedFromInt(80)},
        {"right stops at column 318",
         one,
         310,
         80,
         {SC_RIGHT},
         20,
         fixedFromInt(318),
         fixedFromInt(80)},
        {"at speed 4.0 up from row 4 reaches row 0",
         four,
         100,
         4,
         {SC_UP},
         3,
         fixedFromInt(100),
         fixedFromInt(0)},
        {"at speed 4.0 right from column 317 reaches 321",
         four,
         317,
         80,
         {SC_RIGHT},
         3,
         fixedFromInt(321),
         fixedFromInt(80)},
        {"at speed 1.5 down from row 141 stops at 144",
         onePointFive,
         100,
         141,
         {SC_DOWN},
         5,
         fixedFromInt(100),
         fixedFromInt(144)},
        {"up and down cancel",
         one,
         100,
         80,
         {SC_UP, SC_DOWN},
         5,
         fixedFromInt(100),
         fixedFromInt(80)},
        {"left and right cancel",
         one,
         100,
         80,
         {SC_LEFT, SC_RIGHT},
         5,
         fixedFromInt(100),
         fixedFromInt(80)},
        {"at row 3 up is stopped, down is not",
         one,
         100,
         3,
         {SC_UP, SC_DOWN},
         1,
         fixedFromInt(100),
         fixedFromInt(4)},
        {"then both move again",
         one,
         100,
         3,
         {SC_UP, SC_DOWN},
         3,
         fixedFromInt(100),
         fixedFromInt(4)},
        {"diagonal", one, 100, 80, {SC_UP, SC_RIGHT}, 7, fixedFromInt(107), fixedFromInt(73)},
    };
    for (const Case& c : cases) {
        WorldGame game;
        game->world.weapons.shipSpeed = c.speed;
        spawnShip(*game, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        game.ship().shipState = SHIP_ACTIVE;
        // The keys are held through all frames and each is tested by itself. With up and down at
        // row 3, up is refused and down gives row 4; from there both pass and cancel, so the ship
        // stays at 4.
        for (std::uint8_t key : c.keys)
            game.press(key);
        for (int frame = 0; frame < c.frames; ++frame)
            shipControls(*game);
        EXPECT_EQ(ship(game).x, c.endX) << c.name;
        EXPECT_EQ(ship(game).y, c.endY) << c.name;
    }
}

TEST(ShipControls, OnlyTheActiveShipSteers) {
    for (std::uint16_t state : {SHIP_ENTERING, SHIP_DEAD}) {
        WorldGame game;
        game->world.weapons.shipSpeed = FIXED_ONE;
        spawnShip(*game, 100, 80);
        // The ship keeps its pool record even in the dead state here, unlike after killShip, so
        // the state alone is what stops the keys.
        game.ship().shipState = state;
        game.press(SC_UP);
        game.press(SC_LEFT);
        shipControls(*game);
        EXPECT_EQ(ship(game).x, fixedFromInt(100));
        EXPECT_EQ(ship(game).y, fixedFromInt(80));
    }
}

TEST(KillShip, ExplodesSavesTheWaveAndCostsALife) {
    WorldGame game;
    newGame(*game);
    // The quarter pixel shows that the explosion takes the ship's exact position, fraction
    // included.
    ship(game).x = fixedFromInt(150) + 0x4000;
    ship(game).y = fixedFromInt(60);
    // A wave other than the one newGame started, so the saved wave is seen to be the current one
    // at the destruction.
    game.waves().currentWave = WorldGame::wave(3);
    killShip(*game);
    EXPECT_EQ(game.ship().shipState, SHIP_DEAD);
    EXPECT_EQ(game.pools().shipPool.count, 0);
    EXPECT_EQ(game->world.counters.lives, 2);
    EXPECT_EQ(game.ship().restartWave, WorldGame::wave(3));
    // A companion may have come along, one time in four, so the count is only bounded from below;
    // the explosion itself is record 0.
    ASSERT_GE(game.pools().explosionPool.count, 1);
    EXPECT_EQ(game.pools().explosionPool[0].x, fixedFromInt(150) + 0x4000);
    EXPECT_EQ(game.pools().explosionPool[0].y, fixedFromInt(60));
}

TEST(Respawn, TheSavedWaveReturns106FramesAfterTheDestruction) {
    WorldGame game;
    newGame(*game);
    for (int frame = 0; frame < 60; ++frame)
        playSteps(game);
    ASSERT_EQ(game.ship().shipState, SHIP_ACTIVE);
    // Destroyed in the collision step of a frame whose wave step then runs.
    killShip(*game);
    // The world goes on meanwhile: the wave's pool empties and the next wave comes.
    game.pools().enemyPool.clear();
    int respawnedIn = 0;
    for (int frame = 1; frame <= 200 && respawnedIn == 0; ++frame) {
        // The first pass runs the wave step alone, because the destruction falls after that
        // frame's movement and glide.
        if (frame > 1) {
            moveObjects(*game);
            entryGlide(*game);
        }
        // Each wave step takes one off the countdown of 105, so 105 steps pass with the ship dead
        // and the next brings it back.
        advanceWaves(*game);
        if (game.ship().shipState == SHIP_ENTERING) respawnedIn = frame;
        // By now the next wave must have replaced the first; otherwise finding index 0 after the
        // respawn would not show that the saved wave was used.
        if (frame == 100) {
            ASSERT_EQ(waveIndex(game.waves().currentWave), 1) << "wave 2 came meanwhile";
        }
    }
    EXPECT_EQ(respawnedIn, 106);
    EXPECT_EQ(waveIndex(game.waves().currentWave), 0) << "the saved wave is current again";
    EXPECT_EQ(game.pools().enemyPool.count, 10);
    EXPECT_EQ(game.pools().enemyPool[0].x, fixedFromInt(400));
    EXPECT_EQ(game.pools().enemyPool[0].y, fixedFromInt(73));
    EXPECT_EQ(game.pools().enemyPool[0].delay, 40);
    EXPECT_EQ(ship(game).x, fixedFromInt(0));
    EXPECT_EQ(ship(game).y, fixedFromInt(80));
    EXPECT_EQ(game.ship().respawnCountdown, 105);
    // The life was paid at the destruction; the respawn takes no second one.
    EXPECT_EQ(game->world.counters.lives, 2);
    EXPECT_EQ(game->frame.gameState, TITLE) << "the state this test started in";
}

TEST(Respawn, TheLastLifeLostEndsTheGameAtTheRespawn) {
    WorldGame game;
    game->frame.gameState = PLAYING;
    newGame(*game);
    for (int life = 3; life >= 1; --life) {
        killShip(*game);
        EXPECT_EQ(game->world.counters.lives, life - 1);
        for (int frame = 1; frame <= 105; ++frame)
            advanceWaves(*game);
        // After 105 wave steps the game is still being played, even with no lives left; the end
        // comes with the respawn in the 106th step, when the lives stand at 0.
        EXPECT_EQ(game.ship().shipState, SHIP_DEAD);
        EXPECT_EQ(game->frame.gameState, PLAYING);
        advanceWaves(*game);
        // The respawn still spawns the wave and the ship; only the last one ends the game.
        EXPECT_EQ(game.ship().shipState, SHIP_ENTERING);
        EXPECT_EQ(game.pools().shipPool.count, 1);
        EXPECT_EQ(game.pools().enemyPool.count, 10);
        EXPECT_EQ(game->frame.gameState, life == 1 ? GAME_OVER : PLAYING) << life;
    }
}
