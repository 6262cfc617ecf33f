// The pool steps on full pools: 30 enemies of wave 8 in flight, 30 shots of each side, 30
// capsules and 30 explosions; and the spawn of the largest wave.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"
#include "world/enemy_fire.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/waves.h"

namespace {

// FullWorld builds a game with every pool filled and keeps a copy of the pools. PoolStepsFullPools
// puts that copy back before each round of moving, animating and drawing, so objects lost in one
// round are there again in the next. SpawnLargestWave only sets the wave and spawns it again.
struct FullWorld {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;
    Pools snapshot;

    FullWorld() {
        resetMachine(*machine, nullptr);
        game = std::make_unique<Game>(*machine);
        Game& g = *game;
        // Start-up is not run here, so the path table is prepared by hand before any enemy moves.
        preparePathTable(g);
        g.world.ship.shipState = SHIP_ACTIVE;
        g.world.waves.currentWave = waveRecord(7);
        spawnWave(g);
        // With no delay left, the whole wave is under way from the first of the steps below.
        for (Enemy& enemy : g.world.pools.enemyPool.records)
            enemy.delay = 0;
        for (int f = 0; f < 100; ++f)
            moveEnemies(g);
        Pools& pools = g.world.pools;
        spawnShip(g, 120, 70);
        GameRandomState& random = g.video.gameRandom;
        auto column = [&] { return fixedFromInt(32 + gameRandom(random) % 300); };
        auto row = [&] { return fixedFromInt(gameRandom(random) % 150); };
        for (int i = 0; i < POOL_CAPACITY; ++i) {
            Shot* mine = pools.playerShotPool.append();
            *mine = Shot{};
            mine->x = column();
            mine->y = row();
            mine->vx = 0x50000;
            mine->kind = 1;
            mine->firstFrame = mine->lastFrame = mine->frame = 13;
            // Drawn in its own statement, because C++ does not fix the order in which arguments
            // are evaluated and both calls advance the same generator.
            Fixed16 x = column();
            addEnemyShot(pools.enemyShotPool, x, row(), -0x20000, 0);
            addCapsule(g, column(), row());
        }
        // Goes by the pool's own count, so it ends only when the pool is full.
        while (pools.explosionPool.count < POOL_CAPACITY)
            addExplosion(g, column(), row());
        snapshot = pools;
    }
};

void PoolStepsFullPools(benchmark::State& state) {
    FullWorld world;
    Game& g = *world.game;
    for (auto _ : state) {
        // This copy lies inside the timed loop, so its cost is part of the result.
        g.world.pools = world.snapshot;
        moveObjects(g);
        animateObjects(g);
        drawObjects(g);
        benchmark::DoNotOptimize(g.video.backBuffer.pixels.data());
    }
    // One ship and five full pools: 1 + 5 * 30 = 151.
    state.counters["objects"] = 1 + 5 * POOL_CAPACITY;
}
BENCHMARK(PoolStepsFullPools);

void SpawnLargestWave(benchmark::State& state) {
    FullWorld world;
    Game& g = *world.game;
    for (auto _ : state) {
        g.world.waves.currentWave = waveRecord(7);
        spawnWave(g);
        benchmark::DoNotOptimize(g.world.pools.enemyPool.records.data());
    }
}
BENCHMARK(SpawnLargestWave);

}  // namespace
