// The wave script and the enemy paths: spawning a wave, the path step, the formation scroll and
// the sequencing of waves with the pause between them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/fixed16.h"
#include "game/world_state.h"
#include "world/paths.h"

struct Game;

constexpr std::uint16_t WAVE_END_MARKER = 0xFFFF;
constexpr std::int16_t WAVE_PAUSE = 70;
constexpr int WAVE_COUNT = 11;

// Mode 0: each enemy flies its path once. Modes 1 and 2: the enemies loop their paths while the
// formation scrolls; at the scroll's end it vanishes (1) or stays (2).
constexpr std::uint16_t MODE_ONCE = 0;
constexpr std::uint16_t MODE_VANISH = 1;
constexpr std::uint16_t MODE_STAY = 2;

struct EnemyFrameSet {
    std::uint16_t firstFrame;
    std::uint16_t lastFrame;
};

inline constexpr std::array<EnemyFrameSet, 5> ENEMY_FRAME_SETS = {{
    {23, 30},
    {40, 43},
    {53, 64},
    {65, 72},
    {73, 79},
}};

// The WaveScript's byte layout, little-endian: a WaveRecord is an 18-byte header followed by
// `count` 16-byte entries; the script ends with the 2-byte WAVE_END_MARKER.
constexpr std::size_t WAVE_HEADER_SIZE = 18;
constexpr std::size_t WAVE_ENTRY_SIZE = 16;

struct WaveHeader {
    std::uint16_t marker;
    std::uint16_t mode;
    Fixed16 scrollStart;
    Fixed16 scrollEnd;  // only the integer half is used
    Fixed16 scrollStep;
    std::uint16_t count;
};

struct WaveEntry {
    std::uint16_t frameSet;
    std::uint16_t frameOffset;
    std::uint16_t classId;  // DROPS_CAPSULE in bit 15
    std::uint16_t path;
    std::uint16_t startPoint;
    std::uint16_t delay;
    std::int16_t baseX;
    std::int16_t baseY;
};

// The build-time script's bytes (its first WaveRecord first), and its size in bytes.
const std::uint8_t* waveScript();
std::size_t waveScriptSize();
// Reads a record's header; only `marker` is meaningful at the end marker.
WaveHeader readWaveHeader(WaveRecord record);
// Reads entry `index` (below the header's count) of a record.
WaveEntry readWaveEntry(WaveRecord record, std::uint16_t index);
// The record that follows `record` in the script (not to be asked of the end marker).
WaveRecord followingWave(WaveRecord record);

// Turns each PathTable index into a reference to its point.
void preparePathTable(Game& game);
// Replaces the enemy pool with the wave at currentWave; the end marker changes nothing.
void spawnWave(Game& game);
// Each enemy waits out its delay, then takes one path point per frame.
void moveEnemies(Game& game);
// Slides a mode 1 or 2 formation by its step until the scroll's end, then ends or holds it.
void scrollWave(Game& game);
// Spawns the next wave 71 frames after the pool empties, then counts down the respawn.
void advanceWaves(Game& game);
// Index of a WaveRecord in the script: 0..10, 11 for the end marker (0 before the first game).
int waveIndex(WaveRecord record);
// The WaveRecord at an index of the script (0..10; 11 is the end marker).
WaveRecord waveRecord(int index);
