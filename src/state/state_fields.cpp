/*
 * Defines the byte layout of a saved state as one walk over the scene's fields, shared by a sizer,
 * a writer and a reader, so that the three agree on order and width. Pointers are turned into
 * small numbers on the way out and into pointers of the running program on the way in. When
 * reading, values go straight into the scene and are then checked; a failed check is reported
 * through io.fail and the walk goes on, so a scene is good only if the whole walk ended without a
 * failure. Moving, adding or resizing a field changes the format.
 */
#include "state/state_fields.h"

#include <algorithm>

#include "frame/keyboard.h"
#include "game/game.h"
#include "music/embedded_module.h"
#include "screens/big_text.h"
#include "screens/status_line.h"
#include "state/state_io.h"
#include "video/sprites.h"
#include "world/enemy_classes.h"
#include "world/paths.h"
#include "world/power_bar.h"
#include "world/waves.h"

namespace {

// ---- Identifiers of what is written as a pointer ---------------------------------------------

// The interrupt handlers a state can hold, by number, with the context each one runs with.
enum HandlerIdentity : std::uint8_t {
    // These numbers stand in saved states, so a number given to another handler would change what
    // existing states mean.
    HANDLER_MACHINE_TIMER = 0,
    HANDLER_MACHINE_KEYBOARD = 1,
    HANDLER_GAME_KEYBOARD = 2,
    HANDLER_MUSIC_TIMER = 3,
    HANDLER_NONE = 0xFF,  // an unused place of the table
};

// The inverse of identityOf. The context is taken from `owner`, so a state read in another run
// gets pointers that hold in this one. An unknown number gives an entry with no function, which
// walkHandlers reports.
HandlerEntry handlerOf(std::uint8_t identity, Game& owner) {
    switch (identity) {
        case HANDLER_MACHINE_TIMER:
            return {machineTimerHandler, nullptr};
        case HANDLER_MACHINE_KEYBOARD:
            return {machineKeyboardHandler, nullptr};
        case HANDLER_GAME_KEYBOARD:
            return {keyboardInterrupt, &owner};
        case HANDLER_MUSIC_TIMER:
            return {musicTimerInterrupt, &owner.music};
        default:
            return {};
    }
}

// Both function and context must match: a game handler registered for a Game other than `owner`
// counts as unknown and gives HANDLER_NONE.
std::uint8_t identityOf(const HandlerEntry& entry, Game& owner) {
    for (std::uint8_t id = HANDLER_MACHINE_TIMER; id <= HANDLER_MUSIC_TIMER; ++id) {
        HandlerEntry known = handlerOf(id, owner);
        if (entry.function == known.function && entry.context == known.context) return id;
    }
    return HANDLER_NONE;
}

constexpr std::uint16_t NO_INDEX = 0xFFFF;
constexpr std::uint8_t NO_MODULE = 0;
constexpr std::uint8_t EMBEDDED_SONG = 1;

MusicModule embeddedSong() {
    return moduleInBlock(embeddedModule(), embeddedModuleSize());
}

// ---- Values of a few types --------------------------------------------------------------------

template <typename Io, typename T, std::size_t N>
void values(Io& io, std::array<T, N>& array) {
    // Element by element, so that each one passes through io.value with its own type and width;
    // byteArray can hand over its whole block at once because single bytes have no byte order.
    for (T& v : array)
        io.value(v);
}

template <typename Io, std::size_t N>
void byteArray(Io& io, std::array<std::uint8_t, N>& array) {
    io.bytes(array.data(), N);
}

template <typename Io, std::size_t N>
void flags(Io& io, std::array<bool, N>& array) {
    for (bool& v : array)
        io.flag(v);
}

// A pointer into the path points, as its index (NO_INDEX: none). Reading accepts indices up to
// one past the last point, where a path ends.
template <typename Io>
void pathPointer(Io& io, const PathPoint*& pointer) {
    // The local starts as NO_INDEX, so a null pointer is written as FFFFh without further work. A
    // pointer to the sixth point is written as 5 and comes back as pathPoints() + 5, wherever the
    // points lie in this run.
    std::uint16_t index = NO_INDEX;
    if (!Io::READING && pointer) index = static_cast<std::uint16_t>(pointer - pathPoints());
    io.value(index);
    if (!Io::READING) return;
    if (index == NO_INDEX) {
        pointer = nullptr;
    } else if (index > PATH_POINT_COUNT) {
        io.fail("a path point beyond the paths");
        pointer = nullptr;
    } else {
        pointer = pathPoints() + index;
    }
}

// A wave of the script by its index (NO_INDEX: none, before the first game).
template <typename Io>
void waveRecordField(Io& io, WaveRecord& record) {
    std::uint16_t index = NO_INDEX;
    // A default record stands for no wave; it is kept away from waveIndex and written as NO_INDEX.
    if (!Io::READING && record != WaveRecord{})
        index = static_cast<std::uint16_t>(waveIndex(record));
    io.value(index);
    if (!Io::READING) return;
    if (index == NO_INDEX) {
        record = {};
    } else if (index > WAVE_COUNT) {
        io.fail("a wave beyond the wave script");
        record = {};
    } else {
        record = waveRecord(index);
    }
}

// ---- The machine ------------------------------------------------------------------------------

template <typename Io>
void walkOplTimers(Io& io, OplTimers& timers) {
    // Used for the card's timers in walkMachine and again for the chip's own in walkChip, so a
    // change here alters the state in two places.
    values(io, timers.preset);
    flags(io, timers.running);
    values(io, timers.nextOverflow);
    io.value(timers.masks);
    io.value(timers.flags);
    io.value(timers.clock);
}

template <typename Io>
void walkHandlers(Io& io, Machine& machine, Game& owner) {
    std::uint8_t count = static_cast<std::uint8_t>(machine.handlerCount);
    io.value(count);
    // Two is the least because the machine's timer and keyboard handlers are always expected.
    // After a failure the count becomes 0, which keeps handlerCount within the table for the loop
    // below.
    if (Io::READING && (count < 2 || count > MAX_HANDLERS)) {
        io.fail("a count of interrupt handlers out of range");
        count = 0;
    }
    machine.handlerCount = count;
    // The loop covers the whole table, used or not, so the handlers take the same number of bytes
    // whatever the count is. Places past the count are written as HANDLER_NONE, and reading
    // insists on that, so one set of handlers has one form.
    for (int i = 0; i < MAX_HANDLERS; ++i) {
        std::uint8_t identity = HANDLER_NONE;
        if (!Io::READING && i < machine.handlerCount) {
            identity = identityOf(machine.handlers[i], owner);
            if (identity == HANDLER_NONE) io.fail("an interrupt handler with no identifier");
        }
        io.value(identity);
        if (!Io::READING) continue;
        bool used = i < count;
        machine.handlers[i] = used ? handlerOf(identity, owner) : HandlerEntry{};
        if (used && !machine.handlers[i].function) io.fail("an interrupt handler not known");
        if (!used && identity != HANDLER_NONE) io.fail("an interrupt handler beyond the count");
    }
    // The machine's own two come first, as power-on registers them.
    if (Io::READING && count >= 2 &&
        (machine.handlers[0].function != machineTimerHandler ||
         machine.handlers[1].function != machineKeyboardHandler))
        io.fail("the machine's own interrupt handlers not in their places");
}

template <typename Io>
void walkMachine(Io& io, Machine& machine, Game& owner) {
    io.value(machine.time);
    io.flag(machine.interruptsEnabled);
    io.value(machine.nextRetrace);
    io.flag(machine.halted);
    values(io, machine.vectorTable);
    walkHandlers(io, machine, owner);
    io.flag(machine.lastAccessWasStatusRead);
    io.value(machine.lastStatus);
    io.value(machine.biosTicks);

    Vga& vga = machine.vga;
    byteArray(io, vga.memory);
    byteArray(io, vga.dac);
    io.value(vga.writeIndex);
    io.value(vga.component);
    io.value(vga.mode);
    io.value(vga.retraceSeen);

    KeyboardController& keyboard = machine.keyboard;
    byteArray(io, keyboard.buffer);
    // Head and count pass through 16-bit locals, which fixes their width in the state whatever
    // type the fields have. Assigning them back matters only when reading; otherwise it stores the
    // values just taken.
    std::uint16_t head = static_cast<std::uint16_t>(keyboard.head);
    std::uint16_t count = static_cast<std::uint16_t>(keyboard.count);
    io.value(head);
    io.value(count);
    keyboard.head = head;
    keyboard.count = count;
    io.value(keyboard.data);
    io.flag(keyboard.awaitingEndOfInterrupt);
    io.value(keyboard.systemControl);
    io.value(keyboard.dropped);

    io.value(machine.pic.pending);
    io.value(machine.pic.inService);
    io.value(machine.pic.mask);

    IntervalTimer& timer = machine.timer;
    io.value(timer.divisor);
    io.value(timer.periodStart);
    io.value(timer.ticks);
    io.value(timer.accessMode);
    io.flag(timer.expectHighByte);
    io.value(timer.lowByte);
    io.value(timer.control);

    // Only the card's side is walked here: its presence, the selected index and its timers. The
    // register contents follow in walkChip.
    io.flag(machine.opl.connected);
    io.value(machine.opl.index);
    walkOplTimers(io, machine.opl.timers);
}

// The latest machine time a state may stand at: the chip's clock of it must fit in 64 bits.
constexpr std::uint64_t MAX_STATE_TIME = UINT64_MAX / OPL_CLOCK_HZ / 2;

// Checks that hold between the machine's fields once all are read.
void checkMachine(StateReader& io, const Machine& machine) {
    // Half of the quotient UINT64_MAX / OPL_CLOCK_HZ leaves a factor of two before time *
    // OPL_CLOCK_HZ overflows. In the microseconds machine time is counted in, the limit is about
    // 2.58 * 10^12, a little under 30 days.
    if (machine.time > MAX_STATE_TIME) io.fail("a machine time beyond the last one a state keeps");
    // The test for 0 comes first because nextRetrace - 1 would wrap. A time equal to the start of
    // the next retrace is accepted: the machine may stand exactly at a retrace it has not yet
    // counted.
    if (machine.nextRetrace == 0 || retraceStart(machine.nextRetrace - 1) > machine.time ||
        machine.time > retraceStart(machine.nextRetrace))
        io.fail("a next retrace that is not the next after the machine time");
    if (machine.vga.component > 2) io.fail("a DAC component beyond blue");
    if (std::any_of(machine.vga.dac.begin(), machine.vga.dac.end(),
                    [](std::uint8_t v) { return v > DAC_COMPONENT_BITS; }))
        io.fail("a DAC value wider than 6 bits");
    // Retraces numbered nextRetrace and above are still to come, so the last one seen must have a
    // lower number.
    if (machine.vga.retraceSeen >= machine.nextRetrace)
        io.fail("a retrace seen that has not yet begun");
    // The head is a place in the buffer and must lie below its size, while the count may equal the
    // size when the buffer is full.
    if (machine.keyboard.head < 0 || machine.keyboard.head >= KEYBOARD_BUFFER_SIZE ||
        machine.keyboard.count < 0 || machine.keyboard.count > KEYBOARD_BUFFER_SIZE)
        io.fail("a keyboard buffer place out of range");
    const IntervalTimer& timer = machine.timer;
    // 65536 is a valid divisor: it is what the PC's timer counts when 0 is loaded into its 16-bit
    // counter.
    if (timer.divisor < 1 || timer.divisor > 65536) io.fail("a timer divisor out of range");
    if (timer.accessMode < 1 || timer.accessMode > 3) io.fail("a timer access mode out of range");
    // The next tick is due at or after the machine time and within one period of it, so that
    // nothing has to be caught up.
    if (io.ok() &&
        (timer.periodStart > machine.time || timer.ticks > UINT64_MAX / 65536 / 1000000 ||
         timerNextInterrupt(timer) < machine.time ||
         timerNextInterrupt(timer) > machine.time + 65536ull * 1000000 / PIT_CLOCK_HZ + 1))
        io.fail("a timer tick that is not the next after the machine time");
}

// ---- The chip in step ------------------------------------------------------------------------

template <typename Io>
void walkOperator(Io& io, OplOperator& op) {
    // The values derived from the registers (step, level, sustainLevel, rate) are kept beside the
    // counters, so a chip whose dirty flag is clear can go on without working them out again.
    io.value(op.phase);
    io.value(op.step);
    io.value(op.envelope);
    // The state travels as a byte. The cast back comes before the range check, which is defined
    // because the enum has a fixed underlying type; the check below looks at the raw byte and
    // refuses 4 and above.
    std::uint8_t state = static_cast<std::uint8_t>(op.state);
    io.value(state);
    op.state = static_cast<EnvelopeState>(state);
    io.flag(op.keyed);
    io.value(op.waveform);
    io.flag(op.tremolo);
    io.flag(op.vibrato);
    io.value(op.level);
    io.value(op.sustainLevel);
    values(io, op.rate);
    if (!Io::READING) return;
    if (state > static_cast<std::uint8_t>(EnvelopeState::RELEASE))
        io.fail("an envelope state out of range");
    if (op.envelope > 1023) io.fail("an envelope beyond silence");
    if (op.waveform > 3) io.fail("a waveform out of range");
    if (std::any_of(op.rate.begin(), op.rate.end(), [](std::uint8_t r) { return r > 63; }))
        io.fail("an envelope rate out of range");
}

template <typename Io>
void walkChip(Io& io, ChipInStep& step) {
    // Everything the next sample depends on is walked, from the registers to the noise register.
    // The scratch member is left out, being working space for a single block.
    flags(io, step.written);
    Ym3812& chip = step.chip;
    byteArray(io, chip.regs);
    values(io, chip.waveSelect);
    for (OplOperator& op : chip.op)
        walkOperator(io, op);
    for (OplChannel& channel : chip.channel) {
        io.value(channel.modulatorOut);
        io.value(channel.modulatorBefore);
    }
    walkOplTimers(io, chip.timers);
    io.value(chip.samples);
    io.value(chip.envelopeCounter);
    io.value(chip.noise);
    io.value(chip.tremoloCounter);
    io.value(chip.vibratoCounter);
    // A signed byte holds the whole range -1..7, and -1, the value a fresh chip starts with,
    // survives the round trip as FFh.
    std::int8_t vibratoStep = static_cast<std::int8_t>(chip.vibratoStep);
    io.value(vibratoStep);
    chip.vibratoStep = vibratoStep;
    io.flag(chip.dirty);
    io.flag(chip.csmKey);
    io.flag(chip.csmHeld);
    if (!Io::READING) return;
    if (std::any_of(chip.waveSelect.begin(), chip.waveSelect.end(),
                    [](std::uint8_t w) { return w > 3; }))
        io.fail("a waveform selection out of range");
    // These limits follow the ranges the chip's fields are declared with: vibrato positions -1..7,
    // tremolo counter 0..13439, vibrato counter 0..8191, then 30 bits of envelope counter and 23
    // bits of noise.
    if (chip.vibratoStep < -1 || chip.vibratoStep > 7) io.fail("a vibrato step out of range");
    if (chip.tremoloCounter >= 13440 || chip.vibratoCounter >= 8192)
        io.fail("a chip counter out of range");
    if (chip.envelopeCounter >= (1u << 30) || chip.noise >= (1u << 23))
        io.fail("a chip counter wider than the chip's");
}

// ---- The music player -------------------------------------------------------------------------

template <typename Io>
void walkChannel(Io& io, ChannelState& c) {
    io.value(c.active);
    io.value(c.instrument);
    io.value(c.rowNote);
    io.value(c.baseNote);
    io.value(c.modulatorLevel);
    io.value(c.carrierLevel);
    io.value(c.vibratoPhase);
    io.value(c.vibratoSpeed);
    io.value(c.vibratoDepth);
    io.value(c.effect);
    io.value(c.effectParameter);
    io.value(c.frequency);
    io.value(c.slideOffset);
    io.value(c.portamentoTarget);
    io.value(c.portamentoSpeed);
    io.value(c.arpeggioSpeed);
    io.value(c.arpeggioPosition);
    io.value(c.arpeggioCountdown);
    io.value(c.volumeSlideFraction);
    io.value(c.slot);
    // The slot number picks one of the player's SLOT_COUNT song slots, so a larger one would name
    // a slot that does not exist.
    if (Io::READING && c.slot >= SLOT_COUNT) io.fail("a channel's song slot out of range");
}

template <typename Io>
void walkSlot(Io& io, ModuleSlot& slot) {
    io.value(slot.orderPosition);
    io.value(slot.speed);
    io.value(slot.tick);
    io.value(slot.row);
    // The pattern's nine track numbers, by their place in the song's track order.
    std::uint16_t pattern = NO_INDEX;
    // The pointer must stand at the start of a group of nine track numbers in the embedded song's
    // track order. An offset of 27 from `first` is pattern 3; an offset of 28 falls inside a group
    // and is reported, as is a pointer before or past the table.
    if (!Io::READING && slot.patternTracks) {
        const std::uint8_t* first = embeddedModule() + MODULE_TRACK_ORDER;
        bool inSong = slot.patternTracks >= first &&
                      slot.patternTracks < first + PATTERN_COUNT * CHANNEL_COUNT &&
                      (slot.patternTracks - first) % CHANNEL_COUNT == 0;
        if (!inSong) io.fail("a pattern outside the song");
        pattern = inSong ? static_cast<std::uint16_t>((slot.patternTracks - first) / CHANNEL_COUNT)
                         : NO_INDEX;
    }
    io.value(pattern);
    io.value(slot.jumpPending);
    io.value(slot.jumpTarget);
    io.value(slot.breakRow);
    io.value(slot.breakPending);
    // The module itself is not written, only whether the slot has one. That is enough because the
    // embedded song is the sole module a slot may hold, which the next check confirms when sizing
    // or writing. When reading, this first value is replaced by the one from the state.
    std::uint8_t module = hasModule(slot.module) ? EMBEDDED_SONG : NO_MODULE;
    if (!Io::READING && hasModule(slot.module) && slot.module.image != embeddedModule())
        io.fail("a song slot holding a module other than the game's song");
    io.value(module);
    io.value(slot.stopped);
    if (!Io::READING) return;
    // The comparison with PATTERN_COUNT is made on the 16-bit number, before the cast to a byte,
    // which would turn 256 into 0. The pointer is then made anew from this run's embedded song.
    if (pattern == NO_INDEX) {
        slot.patternTracks = nullptr;
    } else if (pattern < PATTERN_COUNT) {
        slot.patternTracks = patternTrackRow(embeddedSong(), static_cast<std::uint8_t>(pattern));
    } else {
        io.fail("a pattern beyond the song's");
        slot.patternTracks = nullptr;
    }
    if (module == EMBEDDED_SONG)
        slot.module = embeddedSong();
    else if (module == NO_MODULE)
        slot.module = {};
    else
        io.fail("a song slot holding a module not known");
}

template <typename Io>
void walkMusic(Io& io, MusicPlayer& player) {
    byteArray(io, player.oplShadow);
    for (ChannelState& channel : player.channels)
        walkChannel(io, channel);
    io.value(player.masterVolume);
    for (ModuleSlot& slot : player.slots)
        walkSlot(io, slot);
    io.value(player.currentTick);
    io.value(player.currentSlot);
    io.value(player.tempo);
    io.flag(player.tempoSetsTimer);
    io.flag(player.timerVectorSaved);
    io.value(player.savedTimerVector);
    io.flag(player.timerInstalled);
    // The current slot is an index into the player's slots, under the same limit as each channel's
    // slot.
    if (Io::READING && player.currentSlot >= SLOT_COUNT)
        io.fail("a current song slot out of range");
}

// ---- The rooms of the game --------------------------------------------------------------------

template <typename Io>
void walkObject(Io& io, GameObject& object) {
    // The fields shared by all kinds of object come first in each record; the walkRecord overloads
    // add what their own kind has beyond them.
    io.value(object.x);
    io.value(object.y);
    io.value(object.firstFrame);
    io.value(object.lastFrame);
    io.value(object.frame);
    io.value(object.animCountdown);
}

// walkPool picks the overload by the record type, so a new kind of pool needs one of its own here.
void walkRecord(auto& io, PlayerShip& ship) {
    walkObject(io, ship);
}
void walkRecord(auto& io, Capsule& capsule) {
    walkObject(io, capsule);
}
void walkRecord(auto& io, Explosion& explosion) {
    walkObject(io, explosion);
    io.value(explosion.delay);
}
void walkRecord(auto& io, Shot& shot) {
    walkObject(io, shot);
    io.value(shot.kind);
    io.value(shot.vx);
    io.value(shot.vy);
    io.value(shot.target);
    io.value(shot.power);
    io.value(shot.homingFrames);
}
void walkRecord(auto& io, Enemy& enemy) {
    walkObject(io, enemy);
    io.value(enemy.classId);
    // The three path pointers go as indices into the path points. Null is accepted at this stage,
    // since a place not in use may have no path; recordInRange demands all three for an enemy in
    // play.
    pathPointer(io, enemy.pathStart);
    pathPointer(io, enemy.pathEnd);
    pathPointer(io, enemy.pathPoint);
    io.value(enemy.delay);
    io.value(enemy.baseX);
    io.value(enemy.baseY);
    io.value(enemy.hitPoints);
    io.value(enemy.scoreValue);
}

// A record in play is drawn and animated: its frames must be sprite frames.
bool framesInRange(const GameObject& object) {
    return object.firstFrame < SPRITE_FRAMES && object.lastFrame < SPRITE_FRAMES &&
           object.frame < SPRITE_FRAMES;
}
// Ships, capsules, shots and explosions come here through their GameObject part, while an Enemy
// takes the closer overload below with its further checks.
bool recordInRange(const GameObject& object) {
    return framesInRange(object);
}
// The null tests stand before the comparisons, which mean something only for real points. The end
// is exclusive: on a path from point 10 to end 20, point 19 is accepted and point 20 is not. The
// class is looked up by the masked bits alone, so other bits of classId do not count against it.
bool recordInRange(const Enemy& enemy) {
    // The path it walks: from its start up to its end, the point on the way.
    return framesInRange(enemy) && (enemy.classId & CLASS_INDEX_MASK) < ENEMY_CLASSES.size() &&
           enemy.pathStart && enemy.pathEnd && enemy.pathPoint && enemy.pathStart < enemy.pathEnd &&
           enemy.pathStart <= enemy.pathPoint && enemy.pathPoint < enemy.pathEnd;
}

template <typename Io, typename Record, std::uint16_t Capacity>
void walkPool(Io& io, ObjectPool<Record, Capacity>& pool) {
    // Every place is kept, those past the count too, so that the state is the pool as it stands.
    for (Record& record : pool.records)
        walkRecord(io, record);
    io.value(pool.count);
    if (!Io::READING) return;
    // Setting the count to 0 after the report keeps the loop below, and later users of the pool,
    // within the records.
    if (pool.count > Capacity) {
        io.fail("a pool count beyond its capacity");
        pool.count = 0;
    }
    // Only places below the count are checked. Those past it are kept as they are and may hold
    // leftovers that would not pass, such as an enemy with no path.
    for (std::uint16_t i = 0; i < pool.count; ++i)
        if (!recordInRange(pool.records[i])) io.fail("an object in play out of range");
}

template <typename Io>
void walkWeapons(Io& io, WeaponState& weapons) {
    io.value(weapons.shipSpeed);
    io.value(weapons.mainLevel);
    io.value(weapons.mainDelay);
    io.value(weapons.mainCooldown);
    io.value(weapons.sideLevel);
    io.value(weapons.sideDelay);
    io.value(weapons.sideCooldown);
    io.value(weapons.homingLevel);
    io.value(weapons.homingCooldown);
    io.value(weapons.shieldLevel);
    io.value(weapons.selectedSlot);
    io.value(weapons.highlightPhase);
    // The whole slot is written, its fixed parts too, so that reading can compare them with
    // INITIAL_POWER_SLOTS. With a maxLevel of 3, level may be -1, 0, 1 or 2, and nextLevel may go
    // up to 3.
    for (std::size_t i = 0; i < weapons.powerSlots.size(); ++i) {
        PowerSlot& slot = weapons.powerSlots[i];
        io.value(slot.maxLevel);
        io.value(slot.level);
        io.value(slot.nextLevel);
        io.value(slot.timer);
        io.value(slot.duration);
        values(io, slot.icons);
        if (!Io::READING) continue;
        const PowerSlot& initial = INITIAL_POWER_SLOTS[i];
        // What a slot is (its levels, duration and icons) never changes; where it stands must
        // be one of its levels, and pick one of its icons.
        if (slot.maxLevel != initial.maxLevel || slot.duration != initial.duration ||
            slot.icons != initial.icons || slot.level < -1 || slot.level >= slot.maxLevel ||
            slot.nextLevel > slot.maxLevel)
            io.fail("a power-up slot out of range");
    }
    // The selection may equal POWER_SLOTS, one past the last slot. The highlight phase takes the
    // even values 0 to 78.
    if (Io::READING && (weapons.selectedSlot > POWER_SLOTS || weapons.highlightPhase >= 80 ||
                        weapons.highlightPhase % 2 != 0))
        io.fail("a power-up selection out of range");
}

template <typename Io>
void walkWorld(Io& io, WorldState& world) {
    Pools& pools = world.pools;
    // The pools are walked in a fixed order, and nothing in the state marks where one ends, so the
    // writer and the reader rely on this sequence.
    walkPool(io, pools.explosionPool);
    walkPool(io, pools.shipPool);
    walkPool(io, pools.enemyPool);
    walkPool(io, pools.capsulePool);
    walkPool(io, pools.playerShotPool);
    walkPool(io, pools.enemyShotPool);

    io.value(world.ship.shipState);
    io.value(world.ship.respawnCountdown);
    waveRecordField(io, world.ship.restartWave);

    walkWeapons(io, world.weapons);

    WaveState& waves = world.waves;
    waveRecordField(io, waves.currentWave);
    waveRecordField(io, waves.nextWave);
    io.value(waves.waveActive);
    io.value(waves.waveCountdown);
    io.value(waves.waveMode);
    io.value(waves.waveScroll);
    io.value(waves.waveScrollEnd);
    io.value(waves.waveScrollStep);
    // Entries may be null, written as NO_INDEX; unlike the path of an enemy in play, an empty
    // place in this table is no failure.
    for (const PathPoint*& entry : waves.pathTable)
        pathPointer(io, entry);

    io.value(world.counters.lives);
    io.value(world.counters.score);
    io.value(world.counters.highScore);
}

template <typename Io>
void walkVideo(Io& io, VideoState& video, bool& cloudMapsMade) {
    byteArray(io, video.backBuffer.pixels);
    // Both random generators are kept, so that a run resumed from the state draws the same numbers
    // as the one that was saved.
    io.value(video.gameRandom.previous);
    io.value(video.gameRandom.current);
    io.value(video.cloudRandom.state);
    for (SpriteBox& box : video.spriteBoxes) {
        io.value(box.left);
        io.value(box.top);
        io.value(box.spanX);
        io.value(box.spanY);
    }
    // The cloud maps themselves are not written, only whether the game had made them; after
    // reading, the answer stands in scene.cloudMapsMade.
    io.flag(cloudMapsMade);
    Background& background = video.background;
    byteArray(io, background.composedBackground);
    values(io, background.starField);
    io.value(background.cloudScrollA);
    io.value(background.cloudScrollB);
    io.value(background.cloudDriftDivider);
}

template <typename Io>
void walkScreens(Io& io, ScreensState& screens) {
    byteArray(io, screens.statusLine.cells);
    for (char& c : screens.bigText.livesLine)
        io.value(c);
    if (!Io::READING) return;
    // drawStatusLine uses a cell as an index into SmallFont without a test of its own, at cell * 6
    // + row, so a cell of 59 or more would read past the font.
    if (std::any_of(screens.statusLine.cells.begin(), screens.statusLine.cells.end(),
                    [](std::uint8_t cell) { return cell >= SMALL_GLYPH_COUNT; }))
        io.fail("a status-line glyph out of range");
    // drawBigLine likewise turns a character into a place in BigFont by taking 32 from it. The
    // font has 59 glyphs, so codes 32 to 90 are accepted.
    if (std::any_of(screens.bigText.livesLine.begin(), screens.bigText.livesLine.end(),
                    [](char c) { return c < ' ' || c >= ' ' + BIG_GLYPH_COUNT; }))
        io.fail("a big-text character out of range");
}

template <typename Io>
void walkHeldKeys(Io& io, HeldKeys& held) {
    io.value(held.count);
    values(io, held.keys);
    if (!Io::READING) return;
    // The count is put back to 0 so that the two loops below stay within the array.
    if (held.count > MAX_HELD_KEYS) {
        io.fail("a count of held keys out of range");
        held.count = 0;
    }
    for (int i = 0; i < held.count; ++i)
        for (int j = 0; j < i; ++j)
            if (held.keys[i] == held.keys[j]) io.fail("a key held twice");
    // Unused places must be 0, so leftover key codes cannot make two states differ that hold the
    // same keys in the same order.
    for (int i = held.count; i < MAX_HELD_KEYS; ++i)
        if (held.keys[i] != 0) io.fail("a held-key place past the count that is not empty");
}

// One byte other than 0 in map A is enough, and the search stops there; a map A of zeros counts as
// not made, and map B is not looked at.
bool cloudMapsMadeIn(const CloudMaps& clouds) {
    return std::any_of(clouds.cloudMapA.begin(), clouds.cloudMapA.end(),
                       [](std::uint8_t v) { return v != 0; });
}

template <typename Io>
void walk(Io& io, StateScene& scene) {
    Game& game = scene.game;
    // Worked out only for sizing and writing, and before walkVideo puts it into the state; the
    // reader takes it from the state instead.
    if (!Io::READING) scene.cloudMapsMade = cloudMapsMadeIn(game.video.clouds);
    // The handlers' contexts are tied to scene.owner, not to scene.game. A state can thus be
    // walked through one Game while its handlers point to another, the one that is to run.
    walkMachine(io, game.machine, scene.owner);
    walkChip(io, scene.chip);
    walkMusic(io, game.music);

    io.value(game.frame.gameState);
    io.value(game.frame.colourPhase);
    io.value(game.frame.passNumber);
    std::uint8_t phase = static_cast<std::uint8_t>(game.frame.phase);
    io.value(phase);
    game.frame.phase = static_cast<ProgramPhase>(phase);
    io.value(game.frame.exitCode);
    byteArray(io, game.keyboard.keyTable);
    io.value(game.keyboard.savedKeyboardVector);
    walkVideo(io, game.video, scene.cloudMapsMade);
    walkWorld(io, game.world);
    walkScreens(io, game.screens);
    walkHeldKeys(io, scene.held);

    // A compile-time branch is needed here: checkMachine takes a StateReader, so this block would
    // not compile for the sizer or the writer. It comes after all the fields because its checks
    // compare values from different parts of the state.
    if constexpr (Io::READING) {
        // With phases up to 59, the largest colour index in drawBigLine is offset 14 + character
        // 19 + 59 = 92, within the 122 entries of BigTextColours.
        if (game.frame.colourPhase >= 60) io.fail("a colour phase out of range");
        // A state stands at a wait point of a program that has not ended: at power-on, at the
        // end of a pass, or halted in the pause.
        if (phase > static_cast<std::uint8_t>(ProgramPhase::PAUSED))
            io.fail("a program phase that is not a wait point");
        // The halted flag and the phase must agree both ways: halted in the pause, and running at
        // the other wait points.
        if (game.machine.halted != (game.frame.phase == ProgramPhase::PAUSED))
            io.fail("a CPU halted outside the pause, or running in it");
        checkMachine(io, game.machine);
        // The chip stands where the card's does: no sample to catch up, none made ahead.
        if (scene.chip.chip.samples != oplSampleAt(game.machine.time))
            io.fail("a chip not in step with the machine time");
    }
}

}  // namespace

// These overloads give the template its three concrete forms. The scene is not const even for
// sizing and writing, because the walk is shared with reading and sets cloudMapsMade.
void walkState(StateSizer& io, StateScene& scene) {
    walk(io, scene);
}
void walkState(StateWriter& io, StateScene& scene) {
    walk(io, scene);
}
void walkState(StateReader& io, StateScene& scene) {
    walk(io, scene);
}
