#include "world/ship.h"

#include "game/game.h"
#include "world/objects.h"
#include "world/waves.h"
#include "world/weapons.h"

namespace {

constexpr std::int16_t SPAWN_COLUMN = 0;
constexpr std::int16_t SPAWN_ROW = 80;
constexpr Fixed16 GLIDE_SPEED = 0x20000;  // 2.0 pixels per frame to the right
constexpr std::uint16_t GLIDE_END_COLUMN = 100;

// The ship steers only while its integer position is strictly inside these bounds; a move that
// starts inside is made in full, so faster ships may overshoot by less than one step.
constexpr std::int16_t TOP_BOUND = 3;
constexpr std::int16_t BOTTOM_BOUND = 143;
constexpr std::int16_t LEFT_BOUND = 34;
constexpr std::int16_t RIGHT_BOUND = 318;

void steer(const KeyboardState& keyboard, PlayerShip& ship, Fixed16 speed) {
    if (keyDown(keyboard, SC_UP) && fixedInt(ship.y) > TOP_BOUND) ship.y = fixedSub(ship.y, speed);
    if (keyDown(keyboard, SC_DOWN) && fixedInt(ship.y) < BOTTOM_BOUND)
        ship.y = fixedAdd(ship.y, speed);
    if (keyDown(keyboard, SC_LEFT) && fixedInt(ship.x) > LEFT_BOUND)
        ship.x = fixedSub(ship.x, speed);
    if (keyDown(keyboard, SC_RIGHT) && fixedInt(ship.x) < RIGHT_BOUND)
        ship.x = fixedAdd(ship.x, speed);
}

}  // namespace

void newGame(Game& game) {
    WorldState& world = game.world;
    world.counters.lives = START_LIVES;
    world.counters.score = 0;
    WeaponState& weapons = world.weapons;
    weapons.selectedSlot = 0;
    world.waves.waveActive = 1;
    for (PowerSlot& slot : weapons.powerSlots) {
        slot.level = -1;  // the timers run on as they are
        slot.nextLevel = 0;
    }
    weapons.mainLevel = 0;
    weapons.homingLevel = 0;
    weapons.sideLevel = 0;
    weapons.shieldLevel = 0;
    weapons.shipSpeed = SHIP_SPEEDS[0];
    weapons.mainDelay = MAIN_FIRE_DELAYS[0];
    weapons.highlightPhase = 0;
    world.waves.currentWave = waveRecord(0);
    world.waves.nextWave = waveRecord(0);
    respawnShip(game);
}

void respawnShip(Game& game) {
    // The respawn that finds no lives left still sets up the next attempt; the game-over state
    // takes over from the next frame.
    if (game.world.counters.lives <= 0) game.frame.gameState = GAME_OVER;
    game.world.ship.shipState = SHIP_ENTERING;
    game.world.ship.respawnCountdown = RESPAWN_DELAY;
    spawnWave(game);
    spawnShip(game, SPAWN_COLUMN, SPAWN_ROW);
}

void spawnShip(Game& game, std::int16_t column, std::int16_t row) {
    ObjectPool<PlayerShip, 1>& ships = game.world.pools.shipPool;
    ships.count = 1;
    PlayerShip& ship = ships[0];
    ship.x = fixedFromInt(column);
    ship.y = fixedFromInt(row);
    ship.firstFrame = SHIP_FIRST_FRAME;
    ship.frame = SHIP_FIRST_FRAME;
    ship.lastFrame = SHIP_LAST_FRAME;
    ship.animCountdown = 1;
}

void entryGlide(Game& game) {
    if (game.world.ship.shipState != SHIP_ENTERING) return;
    PlayerShip& ship = game.world.pools.shipPool[0];
    ship.x = fixedAdd(ship.x, GLIDE_SPEED);
    if (static_cast<std::uint16_t>(fixedInt(ship.x)) <= GLIDE_END_COLUMN) return;
    // The ship has arrived: what the last attempt left on the field goes.
    Pools& pools = game.world.pools;
    pools.enemyShotPool.clear();
    pools.playerShotPool.clear();
    pools.explosionPool.clear();
    pools.capsulePool.clear();
    game.world.ship.shipState = SHIP_ACTIVE;
}

void shipControls(Game& game) {
    if (game.world.ship.shipState == SHIP_ACTIVE) {
        steer(game.keyboard, game.world.pools.shipPool[0], game.world.weapons.shipSpeed);
        if (keyDown(game.keyboard, SC_CTRL)) fireWeapons(game);
        if (keyDown(game.keyboard, SC_ALT)) activatePowerUp(game);
    }
}

void killShip(Game& game) {
    WorldState& world = game.world;
    world.ship.shipState = SHIP_DEAD;
    world.pools.shipPool.count = 0;
    const PlayerShip& ship = world.pools.shipPool[0];  // the record still holds its position
    addExplosion(game, ship.x, ship.y);
    world.ship.restartWave = world.waves.currentWave;
    world.counters.lives = wrapSub16(world.counters.lives, 1);
}

void countDownRespawn(Game& game) {
    ShipState& ship = game.world.ship;
    if (ship.shipState != SHIP_DEAD) return;
    if (--ship.respawnCountdown >= 0) return;
    game.world.waves.currentWave = ship.restartWave;
    respawnShip(game);
}
