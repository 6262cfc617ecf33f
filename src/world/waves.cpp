/*
 * Reads waves from a packed byte script and runs them in the enemy pool. Records vary in length,
 * so a wave is found by stepping over the ones before it. Spawning copies a wave's settings into
 * the shared wave state and its entries into enemies, which then follow their path points while
 * scrolling shifts their bases. Once the pool is empty, a pause runs and the next wave spawns. The
 * path table must be prepared before the first spawn.
 */
#include "world/waves.h"

#include "game/game.h"
#include "generated/wave_script.h"
#include "world/enemy_classes.h"
#include "world/objects.h"
#include "world/ship.h"

namespace {

std::uint16_t read16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

Fixed16 read32(const std::uint8_t* at) {
    return static_cast<Fixed16>(static_cast<std::uint32_t>(read16(at)) |
                                (static_cast<std::uint32_t>(read16(at + 2)) << 16));
}

const std::uint8_t* entryAt(WaveRecord record, std::uint16_t index) {
    return record.bytes + WAVE_HEADER_SIZE + std::size_t{index} * WAVE_ENTRY_SIZE;
}

bool isFormationMode(std::uint16_t mode) {
    return mode == MODE_VANISH || mode == MODE_STAY;
}

// An enemy's position is its base's integer half plus the point, in 16 bits, with no fraction.
void placeOnPoint(Enemy& enemy) {
    // Base column 300.75 with a point of -20 gives 280.0; the fractions of a slow scroll add up in
    // baseX alone.
    enemy.x = fixedFromInt(wrapAdd16(fixedInt(enemy.baseX), enemy.pathPoint->x));
    enemy.y = fixedFromInt(wrapAdd16(fixedInt(enemy.baseY), enemy.pathPoint->y));
}

}  // namespace

const std::uint8_t* waveScript() {
    return WAVE_SCRIPT.data();
}
std::size_t waveScriptSize() {
    return WAVE_SCRIPT.size();
}

WaveHeader readWaveHeader(WaveRecord record) {
    const std::uint8_t* at = record.bytes;
    WaveHeader header{};
    header.marker = read16(at);
    if (header.marker == WAVE_END_MARKER) return header;  // nothing follows the end marker
    header.mode = read16(at + 2);
    header.scrollStart = read32(at + 4);
    header.scrollEnd = read32(at + 8);
    header.scrollStep = read32(at + 12);
    header.count = read16(at + 16);
    return header;
}

// Not for the end marker: its count reads as 0, so the step would land a header's length past it.
WaveRecord followingWave(WaveRecord record) {
    return {entryAt(record, readWaveHeader(record).count)};
}

WaveEntry readWaveEntry(WaveRecord record, std::uint16_t index) {
    const std::uint8_t* at = entryAt(record, index);
    return {read16(at),
            read16(at + 2),
            read16(at + 4),
            read16(at + 6),
            read16(at + 8),
            read16(at + 10),
            static_cast<std::int16_t>(read16(at + 12)),
            static_cast<std::int16_t>(read16(at + 14))};
}

void preparePathTable(Game& game) {
    // Goes up to PATH_COUNT itself, because spawnWave takes entry path + 1 as the end of a path,
    // the last one included.
    for (int i = 0; i <= PATH_COUNT; ++i)
        game.world.waves.pathTable[i] = pathPoints() + PATH_TABLE[i];
}

void spawnWave(Game& game) {
    WaveState& waves = game.world.waves;
    const WaveRecord record = waves.currentWave;
    WaveHeader header = readWaveHeader(record);
    // At the end of the script the settings, the pool and nextWave stay as they are, so
    // advanceWaves comes back to this marker after each pause.
    if (header.marker == WAVE_END_MARKER) return;
    waves.waveMode = header.mode;
    waves.waveScroll = header.scrollStart;
    waves.waveScrollEnd = header.scrollEnd;
    waves.waveScrollStep = header.scrollStep;

    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    enemies.count = header.count;  // the script never asks for more than the pool holds
    for (std::uint16_t i = 0; i < header.count; ++i) {
        WaveEntry entry = readWaveEntry(record, i);
        const EnemyFrameSet& set = ENEMY_FRAME_SETS[entry.frameSet];
        const EnemyClass& enemyClass = ENEMY_CLASSES[entry.classId & CLASS_INDEX_MASK];
        Enemy& enemy = enemies[i];
        enemy.firstFrame = set.firstFrame;
        enemy.frame = static_cast<std::uint16_t>(set.firstFrame + entry.frameOffset);
        enemy.lastFrame = set.lastFrame;
        enemy.animCountdown = ANIM_RELOAD;
        enemy.classId = entry.classId;
        enemy.hitPoints = enemyClass.hitPoints;
        enemy.scoreValue = enemyClass.scoreValue;
        enemy.pathStart = waves.pathTable[entry.path];
        enemy.pathPoint = enemy.pathStart + entry.startPoint;
        enemy.pathEnd = waves.pathTable[entry.path + 1];
        enemy.delay = entry.delay;
        enemy.baseX = fixedFromInt(entry.baseX);
        enemy.baseY = fixedFromInt(entry.baseY);
        // Gives a delayed enemy its place now, since moveEnemies leaves it alone until the delay
        // has run out.
        placeOnPoint(enemy);
    }
    waves.nextWave = {entryAt(record, header.count)};
}

void moveEnemies(Game& game) {
    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    const bool loops = isFormationMode(game.world.waves.waveMode);
    for (std::uint16_t i = enemies.count; i-- > 0;) {
        Enemy& enemy = enemies[i];
        if (enemy.delay != 0) {
            --enemy.delay;
            continue;
        }
        const PathPoint* next = enemy.pathPoint + 1;
        // pathEnd lies one past the path's last point and must not be used as a position;
        // formations start over, other waves lose the enemy without score or capsule.
        if (next == enemy.pathEnd) {
            if (!loops) {
                enemies.removeAt(i);
                continue;
            }
            next = enemy.pathStart;
        }
        enemy.pathPoint = next;
        placeOnPoint(enemy);
    }
}

void scrollWave(Game& game) {
    WaveState& waves = game.world.waves;
    if (!isFormationMode(waves.waveMode)) return;
    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    // Whole columns are compared because the steps may miss the exact end: from 10.0 to 12.0 by
    // 0.75 the scroll stops at 12.25. A step above one pixel could jump over the end column and
    // carry on.
    if (fixedInt(waves.waveScroll) != fixedInt(waves.waveScrollEnd)) {
        waves.waveScroll = fixedAdd(waves.waveScroll, waves.waveScrollStep);
        for (std::uint16_t i = enemies.count; i-- > 0;)
            enemies[i].baseX = fixedAdd(enemies[i].baseX, waves.waveScrollStep);
    } else if (waves.waveMode == MODE_VANISH) {
        enemies.clear();  // the formation is gone: no score, explosion or capsule
    }
}

void advanceWaves(Game& game) {
    WaveState& waves = game.world.waves;
    if (waves.waveActive == 1) {
        if (game.world.pools.enemyPool.count == 0) {
            waves.waveActive = 0;
            // The next wave comes WAVE_PAUSE + 1 calls later, when the countdown drops below 0.
            waves.waveCountdown = WAVE_PAUSE;
        }
    } else if (--waves.waveCountdown < 0) {
        waves.currentWave = waves.nextWave;
        spawnWave(game);
        waves.waveActive = 1;
    }
    // Runs last, so that the wave saved at the ship's death replaces one spawned in this same
    // call.
    countDownRespawn(game);
}

int waveIndex(WaveRecord record) {
    // Without this test an unset record would match nothing and come back as the number of waves.
    if (record == WaveRecord{}) return 0;
    int index = 0;
    for (WaveRecord at = waveRecord(0); at != record; ++index) {
        if (readWaveHeader(at).marker == WAVE_END_MARKER) break;
        at = followingWave(at);
    }
    return index;
}

WaveRecord waveRecord(int index) {
    WaveRecord record{waveScript()};
    // The caller must keep index within the script, as the end marker is not checked here.
    for (int i = 0; i < index; ++i)
        record = followingWave(record);
    return record;
}
