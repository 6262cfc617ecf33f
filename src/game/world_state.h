// What the world keeps: the object records and their pools, the ship, the weapons and the
// power-up bar, the wave in flight, and the counters. The world's operations live in world/.
#pragma once

#include <array>
#include <cstdint>

#include "core/fixed16.h"

constexpr std::uint16_t POOL_CAPACITY = 30;
constexpr int POWER_SLOTS = 6;
constexpr int PATH_COUNT = 8;

// One point of an enemy path: the offset from the enemy's base position.
struct PathPoint {
    std::int16_t x;
    std::int16_t y;
};

struct GameObject {
    Fixed16 x = 0;
    Fixed16 y = 0;
    std::uint16_t firstFrame = 0;
    std::uint16_t lastFrame = 0;
    std::uint16_t frame = 0;
    std::int16_t animCountdown = 0;
};

struct PlayerShip : GameObject {};
struct Capsule : GameObject {};

struct Explosion : GameObject {
    std::int16_t delay = 0;
};

struct Enemy : GameObject {
    std::uint16_t classId = 0;
    const PathPoint* pathStart = nullptr;
    const PathPoint* pathEnd = nullptr;
    const PathPoint* pathPoint = nullptr;
    std::uint16_t delay = 0;
    Fixed16 baseX = 0;
    Fixed16 baseY = 0;
    std::int16_t hitPoints = 0;
    std::uint16_t scoreValue = 0;
};

struct Shot : GameObject {
    std::uint16_t kind = 0;
    Fixed16 vx = 0;
    Fixed16 vy = 0;
    std::uint16_t target = 0;
    std::int16_t power = 0;
    std::int16_t homingFrames = 0;
};

template <typename Record, std::uint16_t Capacity = POOL_CAPACITY>
struct ObjectPool {
    std::array<Record, Capacity> records{};
    std::uint16_t count = 0;

    // The record at index count, or nullptr when the pool is full.
    Record* append() {
        if (count == Capacity) return nullptr;
        return &records[count++];
    }
    // Closes the gap, keeping the order of the later records.
    void removeAt(std::uint16_t index) {
        if (index >= count) return;
        --count;
        for (std::uint16_t i = index; i < count; ++i)
            records[i] = records[i + 1];
    }
    void clear() { count = 0; }
    bool full() const { return count == Capacity; }
    Record& operator[](std::uint16_t index) { return records[index]; }
    const Record& operator[](std::uint16_t index) const { return records[index]; }
};

struct Pools {
    ObjectPool<Explosion> explosionPool;
    ObjectPool<PlayerShip, 1> shipPool;
    ObjectPool<Enemy> enemyPool;
    ObjectPool<Capsule> capsulePool;
    ObjectPool<Shot> playerShotPool;
    ObjectPool<Shot> enemyShotPool;
};

// A WaveRecord of the wave script (its byte layout is in world/waves.h): where its bytes start.
// The empty record stands for no wave (before the first game).
struct WaveRecord {
    const std::uint8_t* bytes = nullptr;
    bool operator==(const WaveRecord&) const = default;
};

constexpr std::uint16_t SHIP_DEAD = 0;
constexpr std::uint16_t SHIP_ACTIVE = 1;
constexpr std::uint16_t SHIP_ENTERING = 2;

struct ShipState {
    std::uint16_t shipState = SHIP_DEAD;
    std::int16_t respawnCountdown = 0;
    WaveRecord restartWave;
};

struct PowerSlot {
    std::uint16_t maxLevel;
    std::int16_t level;       // active level, -1 for none
    std::uint16_t nextLevel;  // the level the next activation gives; picks the icon shown
    std::uint16_t timer;      // frames left of the active level
    std::uint16_t duration;   // frames an activated level lasts
    std::array<std::uint16_t, 5> icons;  // indexed by nextLevel

    bool operator==(const PowerSlot&) const = default;
};

// The slots as the program starts.
inline constexpr std::array<PowerSlot, POWER_SLOTS> INITIAL_POWER_SLOTS = {{
    {3, -1, 0, 32000, 33600, {1, 2, 3, 0, 0}},
    {4, -1, 0, 32000, 25200, {4, 5, 6, 7, 0}},
    {2, -1, 0, 32000, 12600, {8, 9, 0, 0, 0}},
    {1, -1, 0, 0, 0, {10, 0, 0, 0, 0}},
    {1, -1, 0, 0, 4200, {11, 0, 0, 0, 0}},
    {1, -1, 0, 32000, 4200, {12, 0, 0, 0, 0}},
}};

struct WeaponState {
    Fixed16 shipSpeed = 0;
    std::uint16_t mainLevel = 0;
    std::uint16_t mainDelay = 0;
    std::uint16_t mainCooldown = 0;
    std::uint16_t sideLevel = 0;
    std::uint16_t sideDelay = 0;
    std::uint16_t sideCooldown = 0;
    std::uint16_t homingLevel = 0;
    std::uint16_t homingCooldown = 0;
    std::uint16_t shieldLevel = 0;
    std::uint16_t selectedSlot = 0;  // highlighted slot index + 1, 0 for none
    std::uint16_t highlightPhase = 0;
    std::array<PowerSlot, POWER_SLOTS> powerSlots = INITIAL_POWER_SLOTS;
};

struct WaveState {
    WaveRecord currentWave;
    WaveRecord nextWave;
    std::uint16_t waveActive = 0;
    std::int16_t waveCountdown = 0;
    std::uint16_t waveMode = 0;
    Fixed16 waveScroll = 0;
    Fixed16 waveScrollEnd = 0;
    Fixed16 waveScrollStep = 0;
    const PathPoint* pathTable[PATH_COUNT + 1] = {};  // filled by preparePathTable
};

// The counters the status line shows: the lives left, the score and the high score.
struct ScoreAndLives {
    std::int16_t lives = 0;
    std::uint32_t score = 0;
    std::uint32_t highScore = 0;
};

struct WorldState {
    Pools pools;
    ShipState ship;
    WeaponState weapons;
    WaveState waves;
    ScoreAndLives counters;
};
