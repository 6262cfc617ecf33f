#include "world/waves.h"

#include "frame/game.h"

void preparePathTable(Game& game) { (void)game; }
void spawnWave(Game& game) { (void)game; }
void moveEnemies(Game& game) { (void)game; }
void scrollWave(Game& game) { (void)game; }
void advanceWaves(Game& game) { (void)game; }
int waveIndex(const std::uint8_t* record) {
    (void)record;
    return 0;
}
