/*
 * Formats one pass of the game as a single line of JSON and hands it to an output. The helpers
 * append text to one shared string, and each value leaves a comma behind it, which closeObject
 * turns into the closing bracket. So a section can add or drop fields without knowing which comes
 * last. The exception is the music section, which ends without a comma because formatTraceLine
 * closes the whole object right after it.
 */
#include "app/trace.h"

#include <charconv>

#include "app/output_file.h"
#include "game/game.h"
#include "world/waves.h"

namespace {

// The longest long long takes 20 characters with its sign, so the buffer cannot run short.
// std::to_chars writes no terminating zero; the end pointer it returns bounds the append.
void appendNumber(std::string& out, long long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The name goes in without escaping, so it must hold no quote, backslash or control character.
void field(std::string& out, const char* name, long long value) {
    out += '"';
    out += name;
    out += "\":";
    appendNumber(out, value);
    out += ',';
}

void key(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\":";
}

// Overwrites the comma left by the last member, or appends the bracket when there was none:
// `{"x":1,` becomes `{"x":1}`, and the `[` of an empty pool becomes `[]`. The string must not be
// empty, since its last character is read.
void closeObject(std::string& out, char close) {
    if (out.back() == ',')
        out.back() = close;
    else
        out += close;
}

// Writes an array with one object for each record, in pool order. `fields` adds the members of one
// record and may leave its trailing comma, because the object is closed here. An empty pool still
// gives its key, with `[]`.
template <typename Pool, typename Fields>
void pool(std::string& out, const char* name, const Pool& records, Fields fields) {
    key(out, name);
    out += '[';
    for (std::uint16_t i = 0; i < records.count; ++i) {
        out += '{';
        fields(out, records[i]);
        closeObject(out, '}');
        out += ',';
    }
    closeObject(out, ']');
    out += ',';
}

// Shared by the ship and all the pools, so their records open with the same three members. The
// coordinates are written as fixedInt returns them, not as the stored values.
void position(std::string& out, const GameObject& object) {
    field(out, "x", fixedInt(object.x));
    field(out, "y", fixedInt(object.y));
    field(out, "frame", object.frame);
}

// The pass's numbers and the game's counters.
void counters(std::string& out, const Game& game) {
    const WorldState& world = game.world;
    field(out, "frame", static_cast<long long>(game.frame.passNumber));
    field(out, "retrace", static_cast<long long>(game.machine.vga.retraceSeen));
    field(out, "state", game.frame.gameState);
    field(out, "colourPhase", game.frame.colourPhase);
    field(out, "score", world.counters.score);
    field(out, "highScore", world.counters.highScore);
    field(out, "lives", world.counters.lives);
    field(out, "shipState", world.ship.shipState);
    field(out, "selectedSlot", world.weapons.selectedSlot);
    field(out, "highlightPhase", world.weapons.highlightPhase);
    field(out, "respawnCountdown", world.ship.respawnCountdown);
    field(out, "waveActive", world.waves.waveActive);
    field(out, "waveCountdown", world.waves.waveCountdown);
    // Written as an index, so that the line holds a plain number for the current wave.
    field(out, "wave", waveIndex(world.waves.currentWave));
    // The two values of the generator go into an array by hand: their number is fixed, so no
    // closeObject is needed.
    key(out, "rng");
    out += '[';
    appendNumber(out, game.video.gameRandom.previous);
    out += ',';
    appendNumber(out, game.video.gameRandom.current);
    out += "],";
}

void ship(std::string& out, const WorldState& world) {
    key(out, "ship");
    // Without a ship the key stays and its value is null, so a reader finds `ship` in each line.
    if (world.pools.shipPool.count == 0) {
        out += "null,";
        return;
    }
    out += '{';
    position(out, world.pools.shipPool[0]);
    closeObject(out, '}');
    out += ',';
}

// The slots carry no number of their own; a reader tells them apart by their place in the array,
// which follows powerSlots.
void weaponsAndSlots(std::string& out, const WeaponState& weapons) {
    key(out, "weapons");
    out += '{';
    field(out, "shipSpeed", weapons.shipSpeed);
    field(out, "mainLevel", weapons.mainLevel);
    field(out, "mainDelay", weapons.mainDelay);
    field(out, "mainCooldown", weapons.mainCooldown);
    field(out, "sideLevel", weapons.sideLevel);
    field(out, "sideDelay", weapons.sideDelay);
    field(out, "sideCooldown", weapons.sideCooldown);
    field(out, "homingLevel", weapons.homingLevel);
    field(out, "homingCooldown", weapons.homingCooldown);
    field(out, "shieldLevel", weapons.shieldLevel);
    closeObject(out, '}');
    out += ',';
    key(out, "slots");
    out += '[';
    for (const PowerSlot& slot : weapons.powerSlots) {
        out += '{';
        field(out, "level", slot.level);
        field(out, "nextLevel", slot.nextLevel);
        field(out, "timer", slot.timer);
        closeObject(out, '}');
        out += ',';
    }
    closeObject(out, ']');
    out += ',';
}

// Each lambda lists what its kind of record adds to the position. Enemy shots and capsules add
// nothing.
void pools(std::string& out, const WorldState& world) {
    pool(out, "enemies", world.pools.enemyPool, [](std::string& o, const Enemy& e) {
        position(o, e);
        field(o, "hitPoints", e.hitPoints);
        field(o, "classId", e.classId);
        field(o, "delay", e.delay);
    });
    pool(out, "playerShots", world.pools.playerShotPool, [](std::string& o, const Shot& s) {
        position(o, s);
        field(o, "kind", s.kind);
        field(o, "power", s.power);
    });
    pool(out, "enemyShots", world.pools.enemyShotPool,
         [](std::string& o, const Shot& s) { position(o, s); });
    pool(out, "capsules", world.pools.capsulePool,
         [](std::string& o, const Capsule& c) { position(o, c); });
    pool(out, "explosions", world.pools.explosionPool, [](std::string& o, const Explosion& e) {
        position(o, e);
        field(o, "delay", e.delay);
    });
}

// Leaves no comma after its object, unlike the other sections, so it has to stay the last one. A
// section placed after it would need a comma in between.
void music(std::string& out, const MusicPlayer& player) {
    MusicPosition position = musicPosition(player, 0);
    key(out, "music");
    out += '{';
    field(out, "orderPosition", position.orderPosition);
    field(out, "row", position.row);
    field(out, "tick", position.tick);
    field(out, "speed", position.speed);
    closeObject(out, '}');
}

}  // namespace

void formatTraceLine(const Game& game, std::string& out) {
    out.clear();
    // Room for a busy pass at once, so that a run's line seldom has to grow.
    constexpr std::size_t TYPICAL_LINE_ROOM = 4096;
    // Reserves only while the string is still small, so a string reused from pass to pass asks for
    // this room once.
    if (out.capacity() < TYPICAL_LINE_ROOM) out.reserve(TYPICAL_LINE_ROOM);
    out += '{';
    counters(out, game);
    ship(out, game.world);
    weaponsAndSlots(out, game.world.weapons);
    pools(out, game.world);
    music(out, game.music);
    out += "}\n";
}

// `writer` must point to a TraceWriter whose output is set, as both are used unchecked. The line
// is formatted in full before it is written, so the output receives a whole pass in one call.
void writeTracePass(void* writer, const Game& game) {
    TraceWriter& trace = *static_cast<TraceWriter*>(writer);
    formatTraceLine(game, trace.line);
    writeOutput(*trace.output, trace.line);
}
