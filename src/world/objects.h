// The object records and their six fixed-capacity pools. Every pass over a pool runs from the
// last record to the first, so that removals during the pass are safe.
#pragma once

#include <array>
#include <cstdint>

#include "video/fixed16.h"

struct Game;
struct PathPoint;

constexpr std::uint16_t POOL_CAPACITY = 30;
constexpr std::int16_t ANIM_RELOAD = 4;
constexpr std::uint16_t DROPS_CAPSULE = 0x8000;

// Sprite frames of the ship, the explosions and the capsules.
constexpr std::uint16_t SHIP_FIRST_FRAME = 1;
constexpr std::uint16_t SHIP_LAST_FRAME = 12;
constexpr std::uint16_t EXPLOSION_FIRST_FRAME = 31;
constexpr std::uint16_t EXPLOSION_LAST_FRAME = 39;
constexpr std::uint16_t CAPSULE_FIRST_FRAME = 44;
constexpr std::uint16_t CAPSULE_LAST_FRAME = 52;
// Frames a companion explosion waits before it shows.
constexpr std::int16_t COMPANION_DELAY = 10;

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

// Moves shots, enemies (path step and wave scroll) and capsules, and removes those that leave
// the field; nothing moves while the ship enters.
// Straight-line motion of a shot: x += vx, then y += vy, wrapping in 32 bits.
inline void moveStraight(Shot& shot) {
    shot.x = fixedAdd(shot.x, shot.vx);
    shot.y = fixedAdd(shot.y, shot.vy);
}

void moveObjects(Game& game);
// Advances every animation; explosions wait out their delay and are removed after frame 39.
void animateObjects(Game& game);
// Draws enemy shots, player shots, capsules, enemies, the ship, then the explosions whose delay
// has run out.
void drawObjects(Game& game);
// An explosion at (x, y); one in four gets a delayed companion nearby.
void addExplosion(Game& game, Fixed16 x, Fixed16 y);
// A capsule a few pixels from (x, y).
void addCapsule(Game& game, Fixed16 x, Fixed16 y);
