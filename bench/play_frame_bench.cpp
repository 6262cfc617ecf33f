// A pass of the play frame with every pool full: 30 enemies (wave 8, the largest, spread over
// the field), 30 player shots of every kind, 30 enemy shots, 30 capsules and 30 explosions. The
// world is put back before each pass so that every pass starts full; the shield is up so that
// the ship survives.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/frame_loop.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "world/collisions.h"
#include "world/enemy_fire.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/waves.h"
#include "world/weapons.h"

namespace {

constexpr int FULL_WAVE = 7;  // wave 8: 30 enemies

struct FullPools {
    HeadlessHost host;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;
    std::unique_ptr<WorldState> snapshot;

    FullPools() {
        resetMachine(*machine, &host);
        game = std::make_unique<Game>(*machine);
        startUp(*game);
        startMusic(*game);
        Game& g = *game;
        g.frame.gameState = PLAYING;
        newGame(g);
        while (g.world.ship.shipState != SHIP_ACTIVE)
            runFramePass(g);

        g.world.waves.currentWave = waveRecord(FULL_WAVE);
        spawnWave(g);
        for (int f = 0; f < 200; ++f)
            moveEnemies(g);  // the formation well into the field
        g.world.waves.waveActive = 1;

        Pools& pools = g.world.pools;
        GameRandomState& random = g.video.gameRandom;
        auto column = [&] { return fixedFromInt(32 + gameRandom(random) % 300); };
        auto row = [&] { return fixedFromInt(gameRandom(random) % 150); };
        for (int i = 0; i < POOL_CAPACITY; ++i) {
            std::uint16_t kind = i % 3 == 0 ? SHOT_PLAIN : i % 3 == 1 ? SHOT_PIERCING : SHOT_HOMING;
            Fixed16 x = column();
            Fixed16 y = row();
            addPlayerShot(
                g, {.x = x,
                    .y = y,
                    .vx = 0x50000,
                    .vy = kind == SHOT_HOMING ? 0x20000 : 0,
                    .firstFrame = static_cast<std::uint16_t>(kind == SHOT_PIERCING ? 19 : 13),
                    .lastFrame = static_cast<std::uint16_t>(kind == SHOT_PIERCING ? 22 : 13),
                    .kind = kind,
                    .target = static_cast<std::uint16_t>(i),
                    .power = static_cast<std::int16_t>(kind == SHOT_PIERCING ? 4
                                                       : kind == SHOT_HOMING ? 3
                                                                             : 1),
                    .homingFrames = kind == SHOT_HOMING ? HOMING_FRAMES : std::int16_t{0}});
            Fixed16 theirX = column();
            addEnemyShot(pools.enemyShotPool, theirX, row(), -0x20000, 0);
            addCapsule(g, column(), row());
            Explosion* explosion = pools.explosionPool.append();
            *explosion = Explosion{};
            explosion->x = column();
            explosion->y = row();
            explosion->firstFrame = explosion->frame = 31;
            explosion->lastFrame = 39;
        }
        g.world.weapons.shieldLevel = 1;
        snapshot = std::make_unique<WorldState>(g.world);
    }
};

void PlayPassFullPools(benchmark::State& state) {
    FullPools run;
    for (auto _ : state) {
        run.game->world = *run.snapshot;
        benchmark::DoNotOptimize(runFramePass(*run.game));
    }
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const Pools& pools = run.snapshot->pools;
    state.counters["objects"] = pools.shipPool.count + pools.enemyPool.count +
                                pools.playerShotPool.count + pools.enemyShotPool.count +
                                pools.capsulePool.count + pools.explosionPool.count;
}
BENCHMARK(PlayPassFullPools);

// The four collision passes alone, over the same full pools.
void CollisionsFullPools(benchmark::State& state) {
    FullPools run;
    for (auto _ : state) {
        run.game->world = *run.snapshot;
        checkCollisions(*run.game);
        benchmark::DoNotOptimize(run.game->world.counters.score);
    }
}
BENCHMARK(CollisionsFullPools);

// Putting the world back alone, to read the two figures above without it.
void RestoreWorld(benchmark::State& state) {
    FullPools run;
    for (auto _ : state) {
        run.game->world = *run.snapshot;
        benchmark::DoNotOptimize(run.game->world.counters.score);
    }
}
BENCHMARK(RestoreWorld);

}  // namespace
