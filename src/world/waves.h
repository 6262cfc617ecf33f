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
//
//   header  00h u16 marker (1; WAVE_END_MARKER ends the script)   entry  00h u16 frame set
//           02h u16 mode                                                 02h u16 frame offset
//           04h s32 scroll start (16.16)                                 04h u16 class
//           08h s32 scroll end                                           06h u16 path
//           0Ch s32 scroll step                                          08h u16 start point
//           10h u16 count of entries                                     0Ah u16 delay
//                                                                        0Ch s16 base x
//                                                                        0Eh s16 base y
constexpr std::size_t WAVE_HEADER_SIZE = 18;
constexpr std::size_t WAVE_MARKER_AT = 0x00;
constexpr std::size_t WAVE_MODE_AT = 0x02;
constexpr std::size_t WAVE_SCROLL_START_AT = 0x04;
constexpr std::size_t WAVE_SCROLL_END_AT = 0x08;
constexpr std::size_t WAVE_SCROLL_STEP_AT = 0x0C;
constexpr std::size_t WAVE_COUNT_AT = 0x10;
static_assert(WAVE_MODE_AT == WAVE_MARKER_AT + 2 && WAVE_SCROLL_START_AT == WAVE_MODE_AT + 2 &&
              WAVE_SCROLL_END_AT == WAVE_SCROLL_START_AT + 4 &&
              WAVE_SCROLL_STEP_AT == WAVE_SCROLL_END_AT + 4 &&
              WAVE_COUNT_AT == WAVE_SCROLL_STEP_AT + 4 && WAVE_HEADER_SIZE == WAVE_COUNT_AT + 2);

constexpr std::size_t WAVE_ENTRY_SIZE = 16;
constexpr std::size_t ENTRY_FRAME_SET_AT = 0x00;
constexpr std::size_t ENTRY_FRAME_OFFSET_AT = 0x02;
constexpr std::size_t ENTRY_CLASS_AT = 0x04;
constexpr std::size_t ENTRY_PATH_AT = 0x06;
constexpr std::size_t ENTRY_START_POINT_AT = 0x08;
constexpr std::size_t ENTRY_DELAY_AT = 0x0A;
constexpr std::size_t ENTRY_BASE_X_AT = 0x0C;
constexpr std::size_t ENTRY_BASE_Y_AT = 0x0E;
static_assert(ENTRY_FRAME_OFFSET_AT == ENTRY_FRAME_SET_AT + 2 &&
              ENTRY_CLASS_AT == ENTRY_FRAME_OFFSET_AT + 2 && ENTRY_PATH_AT == ENTRY_CLASS_AT + 2 &&
              ENTRY_START_POINT_AT == ENTRY_PATH_AT + 2 &&
              ENTRY_DELAY_AT == ENTRY_START_POINT_AT + 2 && ENTRY_BASE_X_AT == ENTRY_DELAY_AT + 2 &&
              ENTRY_BASE_Y_AT == ENTRY_BASE_X_AT + 2 && WAVE_ENTRY_SIZE == ENTRY_BASE_Y_AT + 2);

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
