/*
 * Walks a packed byte script of waves and turns its records into live enemies. spawnWave decodes
 * the record at currentWave into the enemy pool and leaves nextWave on the record after it; once
 * the pool is empty, advanceWaves waits, copies nextWave to currentWave and spawns again.
 * moveEnemies steps enemies along their paths, while scrollWave shifts only base positions, which
 * show when an enemy is next placed on a point. preparePathTable has to run before the first
 * spawn, because enemies take their path pointers from that table.
 */
#include "world/waves.h"

#include "core/little_endian.h"
#include "game/game.h"
#include "generated/wave_script.h"
#include "world/enemy_classes.h"
#include "world/objects.h"
#include "world/ship.h"

namespace {

std::int16_t readSigned16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(readLe16(at));
}

Fixed16 readFixed(const std::uint8_t* at) {
    return static_cast<Fixed16>(readLe32(at));
}

// An index equal to the record's count gives the address just past its last entry, where the next
// record begins: with 3 entries, 18 + 3 * 16 = 66 bytes on.
const std::uint8_t* entryAt(WaveRecord record, std::uint16_t index) {
    return record.bytes + WAVE_HEADER_SIZE + std::size_t{index} * WAVE_ENTRY_SIZE;
}

bool isFormationMode(std::uint16_t mode) {
    return mode == MODE_VANISH || mode == MODE_STAY;
}

// An enemy's position is its base's integer half plus the point, in 16 bits, with no fraction.
void placeOnPoint(Enemy& enemy) {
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
    header.marker = readLe16(at + WAVE_MARKER_AT);
    if (header.marker == WAVE_END_MARKER) return header;  // nothing follows the end marker
    header.mode = readLe16(at + WAVE_MODE_AT);
    header.scrollStart = readFixed(at + WAVE_SCROLL_START_AT);
    header.scrollEnd = readFixed(at + WAVE_SCROLL_END_AT);
    header.scrollStep = readFixed(at + WAVE_SCROLL_STEP_AT);
    header.count = readLe16(at + WAVE_COUNT_AT);
    return header;
}

WaveRecord followingWave(WaveRecord record) {
    return {entryAt(record, readWaveHeader(record).count)};
}

WaveEntry readWaveEntry(WaveRecord record, std::uint16_t index) {
    const std::uint8_t* at = entryAt(record, index);
    return {readLe16(at + ENTRY_FRAME_SET_AT),   readLe16(at + ENTRY_FRAME_OFFSET_AT),
            readLe16(at + ENTRY_CLASS_AT),       readLe16(at + ENTRY_PATH_AT),
            readLe16(at + ENTRY_START_POINT_AT), readLe16(at + ENTRY_DELAY_AT),
            readSigned16(at + ENTRY_BASE_X_AT),  readSigned16(at + ENTRY_BASE_Y_AT)};
}

void preparePathTable(Game& game) {
    // Runs to PATH_COUNT inclusive: the extra entry, one past the last point, marks where the last
    // path ends.
    for (int i = 0; i <= PATH_COUNT; ++i)
        game.world.waves.pathTable[i] = pathPoints() + PATH_TABLE[i];
}

void spawnWave(Game& game) {
    WaveState& waves = game.world.waves;
    const WaveRecord record = waves.currentWave;
    WaveHeader header = readWaveHeader(record);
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
        // Only the lookup is masked; enemy.classId below keeps the raw value with its
        // DROPS_CAPSULE bit.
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
        placeOnPoint(enemy);
    }
    waves.nextWave = {entryAt(record, header.count)};
}

void moveEnemies(Game& game) {
    ObjectPool<Enemy>& enemies = game.world.pools.enemyPool;
    const bool loops = isFormationMode(game.world.waves.waveMode);
    for (std::uint16_t i = enemies.count; i-- > 0;) {
        Enemy& enemy = enemies[i];
        // A waiting enemy is not placed again, so a scrolling base does not show until it moves.
        // With delay 2, two calls count down and the third takes the first step.
        if (enemy.delay != 0) {
            --enemy.delay;
            continue;
        }
        const PathPoint* next = enemy.pathPoint + 1;
        // Checked before it is stored, so pathPoint never rests on pathEnd, which is no point of
        // this path. Path 0 ends after point 381; a looping enemy then goes to point 0, even if
        // its entry started it further on.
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
    // Equal integer halves end the scroll, so the steps must land on the end's whole pixel: from 0
    // to 100 at 0.5 a call takes 200 calls.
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
            // The countdown must fall below 0: 70 calls bring it to 0 and the next one spawns.
            waves.waveCountdown = WAVE_PAUSE;
        }
    } else if (--waves.waveCountdown < 0) {
        waves.currentWave = waves.nextWave;
        spawnWave(game);
        waves.waveActive = 1;
    }
    // Comes last, so a respawn due in the same call puts the restart wave over one spawned just
    // above.
    countDownRespawn(game);
}

int waveIndex(WaveRecord record) {
    if (record == WaveRecord{}) return 0;
    int index = 0;
    for (WaveRecord at = waveRecord(0); at != record; ++index) {
        // Stops the walk for a reference that matches no record start; it gets the marker's index.
        if (readWaveHeader(at).marker == WAVE_END_MARKER) break;
        at = followingWave(at);
    }
    return index;
}

WaveRecord waveRecord(int index) {
    WaveRecord record{waveScript()};
    // The end marker has no following record, so index must not go above 11.
    for (int i = 0; i < index; ++i)
        record = followingWave(record);
    return record;
}
