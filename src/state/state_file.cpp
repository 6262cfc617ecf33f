/*
 * Turns a running game and its sound chip into one block of bytes and back: a header, the state
 * body, a trailer, then optionally the key history under a checksum of its own. One field walk
 * does the sizing, the writing and the reading, so the three agree on the layout. Saving brings
 * the chip up to the machine's time first, then writes the fields and seals them with a checksum.
 * Loading checks the bytes, reads them into a shared scratch game, and copies that over the live
 * one only after the last check has passed, so a refused state leaves the live game as it was.
 */
#include "state/state_file.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "machine/chip_in_step.h"
#include "state/checksum.h"
#include "state/game_data_digest.h"
#include "state/state_fields.h"
#include "state/state_io.h"
#include "video/cloud_maps.h"

namespace {

// 8 + 2 + 1 + 1 bytes; the event's own bytes follow the head directly.
constexpr std::size_t HISTORY_EVENT_HEAD = 12;  // retrace, key, press, byte count
constexpr std::size_t CHECKSUM_SIZE = 8;

// The parameter's type fixes the width, so a value of another integer type still fills exactly
// four bytes of the layout.
void put32(std::uint8_t* at, std::uint32_t v) {
    storeLittleEndian(at, v);
}
void put64(std::uint8_t* at, std::uint64_t v) {
    storeLittleEndian(at, v);
}
std::uint32_t get32(const std::uint8_t* at) {
    return loadLittleEndian<std::uint32_t>(at);
}
std::uint64_t get64(const std::uint8_t* at) {
    return loadLittleEndian<std::uint64_t>(at);
}

// The cloud maps as start-up makes them, made once: a load puts them back instead of reading them.
const CloudMaps& startUpCloudMaps() {
    static const CloudMaps maps = [] {
        CloudMaps made;
        CloudRandomState random;
        generateCloudMap(made.cloudMapA, random);
        generateCloudMap(made.cloudMapB, random);
        reduceCloudMaps(made);
        return made;
    }();
    return maps;
}

// The scratch a state is read into and checked in before it goes live: the size of a game.
struct Scratch {
    // Declared before the game, since members are built in this order and the game is constructed
    // on this machine.
    Machine machine;
    Game game{machine};
    ChipInStep chip;
    HeldKeys held;
};

// Made at first use and kept until the program ends. The sizing walk and all loads share this one
// instance, so two loads must not overlap.
Scratch& scratch() {
    static Scratch* const instance = new Scratch;
    return *instance;
}

// Counts the 4-byte event count too, so an empty history takes 4 bytes and stays distinct from no
// history, which is stored as length 0. One event of 2 bytes gives 4 + 12 + 2 = 18.
std::size_t historySize(const std::vector<KeyEvent>& history) {
    std::size_t size = 4;
    for (const KeyEvent& event : history)
        size += HISTORY_EVENT_HEAD + event.length;
    return size;
}

// Writes exactly the bytes historySize counted; the caller must have made room for them. A change
// to the record here has to be made in historySize and readHistory as well.
void writeHistory(const std::vector<KeyEvent>& history, std::uint8_t* at) {
    put32(at, static_cast<std::uint32_t>(history.size()));
    at += 4;
    for (const KeyEvent& event : history) {
        put64(at, event.retrace);
        storeLittleEndian(at + 8, event.key);
        at[10] = event.press ? 1 : 0;
        at[11] = event.length;
        std::memcpy(at + HISTORY_EVENT_HEAD, event.bytes.data(), event.length);
        at += HISTORY_EVENT_HEAD + event.length;
    }
}

// Reads the history's events, each checked: bytes a key event of its key would send, retraces in
// order and none after the state's.
bool readHistory(std::span<const std::uint8_t> bytes, std::uint64_t lastRetrace,
                 std::vector<KeyEvent>& history, std::string& error) {
    // Set first so that each plain return below carries it. It stays set on success too, so
    // callers go by the result, not the text.
    error = "its key history is damaged";
    if (bytes.size() < 4) return false;
    std::uint32_t count = get32(bytes.data());
    // Bounds the count before memory is reserved for it: 100 bytes can hold at most 100 / 12 = 8
    // events, so a count of 9 is refused here.
    if (count > bytes.size() / HISTORY_EVENT_HEAD) return false;
    std::vector<KeyEvent> events;
    events.reserve(count);
    std::size_t at = 4;
    std::uint64_t previous = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The position never passes the end, so this subtraction cannot wrap round.
        if (bytes.size() - at < HISTORY_EVENT_HEAD) return false;
        const std::uint8_t* head = bytes.data() + at;
        KeyEvent event;
        event.retrace = get64(head);
        event.key = loadLittleEndian<std::uint16_t>(head + 8);
        // The length has to be checked before the copy below, which trusts it to fit the event's
        // byte array.
        if (head[10] > 1 || head[11] == 0 || head[11] > MAX_EVENT_BYTES) return false;
        event.press = head[10] == 1;
        event.length = head[11];
        at += HISTORY_EVENT_HEAD;
        if (bytes.size() - at < event.length) return false;
        std::memcpy(event.bytes.data(), bytes.data() + at, event.length);
        at += event.length;
        // Equal retraces are allowed, as several keys may fall in one; an event on the state's own
        // retrace is the last accepted.
        if (event.retrace < previous || event.retrace > lastRetrace) {
            error = "its key history does not end at the state";
            return false;
        }
        previous = event.retrace;
        // Raw bytes belong to no key, so there is nothing to compare them with; for other keys the
        // stored bytes must be the ones the key and direction produce.
        if (event.key != RAW_BYTES_KEY) {
            KeyEvent expected = makeKeyEvent(event.retrace, event.key, event.press);
            if (expected.length != event.length ||
                !std::equal(event.bytes.begin(), event.bytes.begin() + event.length,
                            expected.bytes.begin()))
                return false;
        }
        events.push_back(event);
    }
    // Bytes left over after the last event mean the count and the length disagree.
    if (at != bytes.size()) return false;
    history = std::move(events);
    return true;
}

// Puts a checked state live: the machine keeps its host and the card its listeners, the chip its
// sink; the interrupt handlers already name the live game.
void putLive(Scratch& from, bool cloudMapsMade, Game& game, ChipInStep& chip) {
    Machine& machine = game.machine;
    Host* host = machine.host;
    // Copied before the whole machine is overwritten, because the assignment below would replace
    // the listeners with the scratch card's.
    Opl2Card card = machine.opl;
    machine = from.machine;
    machine.host = host;
    machine.opl.listeners = card.listeners;
    machine.opl.listenerCount = card.listenerCount;
    machine.nextEventAt = 0;  // worked out afresh at the next access
    machine.handlerDepth = 0;

    // The game is copied field by field, so a field added to it that the walk reads must be added
    // here too, or a load would leave the old value live.
    game.frame = from.game.frame;
    game.keyboard = from.game.keyboard;
    game.video = from.game.video;
    if (cloudMapsMade)
        game.video.clouds = startUpCloudMaps();
    else
        game.video.clouds = CloudMaps{};
    game.world = from.game.world;
    game.screens = from.game.screens;
    game.music = from.game.music;
    // The copied player still points at the scratch machine; without this it would go on working
    // there.
    game.music.machine = &machine;

    ChipSampleSink sink = chip.sink;
    void* sinkContext = chip.sinkContext;
    chip.chip = from.chip.chip;
    chip.written = from.chip.written;
    chip.sink = sink;
    chip.sinkContext = sinkContext;
}

}  // namespace

std::size_t stateBodySize() {
    // Measured once on the scratch game and then reused for all states, which holds only while the
    // walk covers the same number of bytes whatever the fields contain.
    static const std::size_t size = [] {
        Scratch& s = scratch();
        StateScene scene{s.game, s.chip, s.held, s.game};
        StateSizer sizer;
        walkState(sizer, scene);
        return sizer.size;
    }();
    return size;
}

std::size_t stateFixedSize() {
    return STATE_HEADER_SIZE + stateBodySize() + STATE_TRAILER_SIZE;
}

// The last retrace already reached: with the next one numbered 101 this gives 100, the latest a
// history event may carry.
std::uint64_t stateRetrace(const Game& game) {
    return game.machine.nextRetrace - 1;
}

bool saveState(const Game& game, ChipInStep& chip, const StateKeys& keys,
               std::vector<std::uint8_t>& out, std::string& error) {
    // Must come before the copy into the fixed array of 384 entries.
    if (keys.heldOrder.size() > MAX_HELD_KEYS) {
        error = "more keys held than a state keeps";
        return false;
    }
    // The chip may lag behind the machine; it is brought to the same time so that the two are
    // saved in step.
    catchUpChip(chip, game.machine.time);
    HeldKeys held;
    held.count = static_cast<std::uint16_t>(keys.heldOrder.size());
    std::copy(keys.heldOrder.begin(), keys.heldOrder.end(), held.keys.begin());

    const std::size_t fixed = stateFixedSize();
    const std::size_t history = keys.hasHistory ? historySize(keys.history) : 0;
    if (history > STATE_MAX_HISTORY_BYTES) {
        error = "a key history longer than a state keeps";
        return false;
    }
    // Sized before any pointer is taken, since growing the vector later could move its bytes. A
    // walk that fails returns with the buffer already part filled, so it is usable only on
    // success.
    out.resize(fixed + (history ? history + CHECKSUM_SIZE : 0));
    std::uint8_t* at = out.data();
    std::memcpy(at, STATE_MAGIC, STATE_MAGIC_SIZE);
    put32(at + 8, STATE_FORMAT_VERSION);
    put32(at + 12, static_cast<std::uint32_t>(stateBodySize()));
    put64(at + 16, gameDataDigest());

    // The walk is one for all directions and takes its objects as they can be read into; the
    // writer only reads them.
    Game& source = const_cast<Game&>(game);
    StateScene scene{source, chip, held, source};
    StateWriter writer;
    writer.at = at + STATE_HEADER_SIZE;
    walkState(writer, scene);
    if (writer.fault) {
        error = std::string("the game holds ") + writer.fault;
        return false;
    }
    std::uint8_t* trailer = at + STATE_HEADER_SIZE + stateBodySize();
    put64(trailer, history);
    // Covers the header, the body and the history length just written, so it has to come after
    // them all.
    put64(trailer + 8, checksum64(at, fixed - CHECKSUM_SIZE));
    if (history) {
        writeHistory(keys.history, at + fixed);
        put64(at + fixed + history, checksum64(at + fixed, history));
    }
    return true;
}

namespace {

// The fixed part of a state: magic, version, layout, length, checksum and game data all this
// build's.
bool checkFixedPart(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::size_t fixed = stateFixedSize();
    // Compares only as much of the magic as is there, so a 3-byte file that starts correctly is
    // reported as truncated, not as foreign.
    const std::size_t magicBytes = std::min(bytes.size(), STATE_MAGIC_SIZE);
    if (magicBytes > 0 && std::memcmp(bytes.data(), STATE_MAGIC, magicBytes) != 0) {
        error = "not a Quorven state";
        return false;
    }
    if (bytes.size() < STATE_HEADER_SIZE) {
        error = "truncated: shorter than a state's header";
        return false;
    }
    // Version and layout are judged before length and checksum, because both of those are located
    // by this build's body size.
    const std::uint32_t version = get32(bytes.data() + 8);
    if (version != STATE_FORMAT_VERSION) {
        error = "a state of format version " + std::to_string(version) + "; this build reads " +
                std::to_string(STATE_FORMAT_VERSION);
        return false;
    }
    if (get32(bytes.data() + 12) != stateBodySize()) {
        error = "a state of another layout than this build's";
        return false;
    }
    if (bytes.size() < fixed) {
        error = "truncated: shorter than its state";
        return false;
    }
    const std::uint8_t* trailer = bytes.data() + STATE_HEADER_SIZE + stateBodySize();
    if (get64(trailer + 8) != checksum64(bytes.data(), fixed - CHECKSUM_SIZE)) {
        error = "damaged: its checksum does not match";
        return false;
    }
    if (get64(bytes.data() + 16) != gameDataDigest()) {
        error = "saved by a build with other game data (art, waves or song)";
        return false;
    }
    return true;
}

// The length of the key history a whole state announces (0 for none), checked: the bytes hold
// it and nothing more, under its own checksum.
bool checkHistory(std::span<const std::uint8_t> bytes, std::uint64_t& history, std::string& error) {
    const std::size_t fixed = stateFixedSize();
    const std::uint8_t* trailer = bytes.data() + STATE_HEADER_SIZE + stateBodySize();
    history = get64(trailer);
    // Bounded before it is added to the sizes below, so a huge stored length cannot wrap the sum
    // round to a small one.
    if (history > STATE_MAX_HISTORY_BYTES) {
        error = "a key history longer than a state keeps";
        return false;
    }
    const std::size_t whole = fixed + (history ? history + CHECKSUM_SIZE : 0);
    if (bytes.size() < whole) {
        error = "truncated: shorter than its key history";
        return false;
    }
    if (bytes.size() > whole) {
        error = "longer than its state and key history";
        return false;
    }
    // The exact length is settled by now, so reading the checksum behind the history stays within
    // the bytes.
    if (history &&
        get64(bytes.data() + fixed + history) != checksum64(bytes.data() + fixed, history)) {
        error = "damaged: its key history's checksum does not match";
        return false;
    }
    return true;
}

// loadState and loadStateFixedPart: the fixed part checked whole, and with `historyToo` the
// history it announces.
bool loadBytes(std::span<const std::uint8_t> bytes, bool historyToo, Game& game, ChipInStep& chip,
               StateKeys& keys, std::string& error) {
    std::uint64_t history = 0;
    // Without the history check the length stays 0, so the keys come back with no history even if
    // the trailer announces one.
    if (!checkFixedPart(bytes, error) || (historyToo && !checkHistory(bytes, history, error)))
        return false;
    const std::size_t fixed = stateFixedSize();
    const std::uint8_t* trailer = bytes.data() + STATE_HEADER_SIZE + stateBodySize();

    Scratch& s = scratch();
    // Fields go into the scratch game, while the handlers are bound to the live game that will run
    // them.
    StateScene scene{s.game, s.chip, s.held, game};
    StateReader reader;
    reader.at = bytes.data() + STATE_HEADER_SIZE;
    // The body ends where the trailer begins, so the reader is given that as its limit.
    reader.end = trailer;
    walkState(reader, scene);
    if (!reader.ok()) {
        error = std::string("not a state this build can run: ") + reader.fault;
        return false;
    }
    std::vector<KeyEvent> events;
    // Needs the walk done first: the retrace that bounds the events comes from the state just
    // read.
    if (history && !readHistory(bytes.subspan(fixed, history), stateRetrace(s.game), events, error))
        return false;

    // From here on the live objects change, so any new check belongs above this line.
    putLive(s, scene.cloudMapsMade, game, chip);
    keys.heldOrder.assign(s.held.keys.begin(), s.held.keys.begin() + s.held.count);
    keys.hasHistory = history != 0;
    keys.history = std::move(events);
    return true;
}

}  // namespace

bool loadState(std::span<const std::uint8_t> bytes, Game& game, ChipInStep& chip, StateKeys& keys,
               std::string& error) {
    return loadBytes(bytes, true, game, chip, keys, error);
}

bool loadStateFixedPart(std::span<const std::uint8_t> bytes, Game& game, ChipInStep& chip,
                        StateKeys& keys, std::string& error) {
    // Cuts off whatever follows the fixed part; shorter input is passed on whole and refused as
    // truncated or for an earlier mismatch.
    return loadBytes(bytes.first(std::min(bytes.size(), stateFixedSize())), false, game, chip, keys,
                     error);
}
