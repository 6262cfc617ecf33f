// The wave script and the enemy paths: spawning a wave, the path step, the formation scroll and
// the sequencing of waves with the pause between them.
#pragma once

#include <cstdint>

#include "video/fixed16.h"

struct Game;

struct PathPoint {
    std::int16_t x;
    std::int16_t y;
};

constexpr std::uint16_t WAVE_END_MARKER = 0xFFFF;
constexpr std::int16_t WAVE_PAUSE = 70;

struct WaveState {
    const std::uint8_t* currentWave = nullptr;  // WaveRecords of the script
    const std::uint8_t* nextWave = nullptr;
    std::uint16_t waveActive = 0;
    std::int16_t waveCountdown = 0;
    std::uint16_t waveMode = 0;
    Fixed16 waveScroll = 0;
    Fixed16 waveScrollEnd = 0;
    Fixed16 waveScrollStep = 0;
    const PathPoint* pathTable[9] = {};  // filled by preparePathTable
};

void preparePathTable(Game& game);
void spawnWave(Game& game);
void moveEnemies(Game& game);
void scrollWave(Game& game);
void advanceWaves(Game& game);
// Index of a WaveRecord in the script: 0..10, 11 for the end marker (0 before the first game).
int waveIndex(const std::uint8_t* record);
