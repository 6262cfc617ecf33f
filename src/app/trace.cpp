/*
 * Turns the state of a Game into one line of JSON, built up in a single string and then handed to
 * writeOutput. The small helpers share one convention: each finished value is followed by a comma,
 * and closeObject replaces the last comma with the closing bracket. Code that adds values must
 * keep to this, or the line stops being valid JSON.
 */
#include "app/trace.h"

#include "app/output_file.h"
#include "game/game.h"
#include "world/waves.h"

namespace {

void appendNumber(std::string& out, long long value) {
    out += std::to_string(value);
}

// Appends one member with its comma: "lives" with 3 gives `"lives":3,`. The name is not escaped,
// so it must hold no quote or backslash.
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

// Ends an object or an array: `{"x":1,` becomes `{"x":1}`, while a bare `[` has no comma to
// replace and becomes `[]`. The string must not be empty, since back() needs a character.
void closeObject(std::string& out, char close) {
    if (out.back() == ',')
        out.back() = close;
    else
        out += close;
}

// Writes the records as an array of objects, in pool order. The callback appends the members of
// one record, commas included; an empty pool gives `"name":[],`, so the key is present in either
// case.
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

void position(std::string& out, const GameObject& object) {
    // The fraction is dropped by rounding down: 0x00018000 (1.5) gives 1, and -0x8000 (-0.5) gives
    // -1.
    field(out, "x", fixedInt(object.x));
    field(out, "y", fixedInt(object.y));
    field(out, "frame", object.frame);
}

}  // namespace

std::string formatTraceLine(const Game& game) {
    const WorldState& world = game.world;
    const WeaponState& weapons = world.weapons;
    std::string out;
    // Room for a typical line in one allocation; a longer line still grows the string.
    out.reserve(4096);
    out += '{';
    field(out, "frame", static_cast<long long>(game.frame.passNumber));
    field(out, "retrace", static_cast<long long>(game.machine.vga.retraceSeen));
    field(out, "state", game.frame.gameState);
    field(out, "colourPhase", game.frame.colourPhase);
    field(out, "score", world.counters.score);
    field(out, "highScore", world.counters.highScore);
    field(out, "lives", world.counters.lives);
    field(out, "shipState", world.ship.shipState);
    field(out, "selectedSlot", weapons.selectedSlot);
    field(out, "highlightPhase", weapons.highlightPhase);
    field(out, "respawnCountdown", world.ship.respawnCountdown);
    field(out, "waveActive", world.waves.waveActive);
    field(out, "waveCountdown", world.waves.waveCountdown);
    field(out, "wave", waveIndex(world.waves.currentWave));
    key(out, "rng");
    out += '[';
    // The two values are the whole state of gameRandom, older one first, so the first line where
    // two runs differ here shows where their random sequences parted. Array elements have no
    // names, so the commas are written by hand.
    appendNumber(out, game.video.gameRandom.previous);
    out += ',';
    appendNumber(out, game.video.gameRandom.current);
    out += "],";
    key(out, "ship");
    // An empty ship pool gives null instead of leaving the key out, and keeps record 0 from being
    // read when there is none.
    if (world.pools.shipPool.count == 0) {
        out += "null,";
    } else {
        out += '{';
        position(out, world.pools.shipPool[0]);
        closeObject(out, '}');
        out += ',';
    }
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
    pool(out, "enemies", world.pools.enemyPool, [](std::string& o, const Enemy& e) {
        position(o, e);
        field(o, "hitPoints", e.hitPoints);
        field(o, "classId", e.classId);
        field(o, "delay", e.delay);
    });
    // Named because it is more than a position: player shots also carry kind and power, while
    // enemy shots below are written with their position alone.
    auto shot = [](std::string& o, const Shot& s) {
        position(o, s);
        field(o, "kind", s.kind);
        field(o, "power", s.power);
    };
    pool(out, "playerShots", world.pools.playerShotPool, shot);
    pool(out, "enemyShots", world.pools.enemyShotPool,
         [](std::string& o, const Shot& s) { position(o, s); });
    pool(out, "capsules", world.pools.capsulePool,
         [](std::string& o, const Capsule& c) { position(o, c); });
    pool(out, "explosions", world.pools.explosionPool, [](std::string& o, const Explosion& e) {
        position(o, e);
        field(o, "delay", e.delay);
    });
    MusicPosition music = musicPosition(game.music, 0);
    key(out, "music");
    out += '{';
    field(out, "orderPosition", music.orderPosition);
    field(out, "row", music.row);
    field(out, "tick", music.tick);
    field(out, "speed", music.speed);
    closeObject(out, '}');
    // No comma follows the music object, so the outer brace is appended directly. A member added
    // after it needs a comma first.
    out += "}\n";
    return out;
}

// The context is cast unchecked, so passObserverContext must point to an OutputFile whenever this
// is the observer. runFramePass calls it before counting the pass but after the colour step: the
// first line has frame 0.
void writeTracePass(void* output, const Game& game) {
    writeOutput(*static_cast<OutputFile*>(output), formatTraceLine(game));
}
