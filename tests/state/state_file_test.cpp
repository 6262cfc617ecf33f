// State files in memory: a state read back and written again is the same bytes; every kind of
// file that is not a whole state of this build is refused with its reason and changes nothing;
// the checksum is XXH64.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/host_keys.h"
#include "host/key_script.h"
#include "machine/chip_in_step.h"
#include "state/checksum.h"
#include "state/state_file.h"

namespace {

// A game with its machine and a chip in step, in one place.
struct Rig {
    Machine machine;
    Game game{machine};
    ChipInStep chip;
    HeadlessHost host;
};

std::unique_ptr<Rig> newRig() {
    auto rig = std::make_unique<Rig>();
    resetMachine(rig->machine, &rig->host);
    resetChipInStep(rig->chip);
    EXPECT_TRUE(attachChipInStep(rig->machine.opl, rig->chip));
    return rig;
}

// The states of a busy game (play, shots, capsules, the song) at a few of its wait points.
const std::vector<std::vector<std::uint8_t>>& busyStates() {
    static const auto states = [] {
        auto rig = newRig();
        std::vector<KeyEvent> events;
        KeyScriptError error;
        EXPECT_TRUE(
            readKeyScript(QUORVEN_SOURCE_DIR "/tests/e2e/combat_story.keys", events, error));
        rig->host.keys.script = events;
        rig->host.frames = 700;
        std::vector<std::vector<std::uint8_t>> saved;
        for (std::uint64_t retrace : {5, 300, 450}) {
            runToRetrace(rig->game, retrace);
            StateKeys keys;
            keys.hasHistory = true;
            keys.history = {makeKeyEvent(2, 0x1D, true), makeKeyEvent(3, 0x1D, false)};
            std::vector<std::uint8_t> bytes;
            std::string fault;
            EXPECT_TRUE(saveState(rig->game, rig->chip, keys, bytes, fault)) << fault;
            saved.push_back(bytes);
        }
        return saved;
    }();
    return states;
}

std::vector<std::uint8_t> saveOf(Rig& rig, const StateKeys& keys) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(saveState(rig.game, rig.chip, keys, bytes, error)) << error;
    return bytes;
}

void putChecksum(std::vector<std::uint8_t>& bytes) {
    std::size_t at = stateFixedSize() - 8;
    std::uint64_t sum = checksum64(bytes.data(), at);
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

TEST(StateChecksum, IsXxh64) {
    EXPECT_EQ(checksum64("", 0), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(checksum64("a", 1), 0xD24EC4F1A98C6E5Bull);
    EXPECT_EQ(checksum64("abc", 3), 0x44BC2CF5AD770999ull);
    const char* long_text = "Nobody inspects the spammish repetition";
    EXPECT_EQ(checksum64(long_text, std::strlen(long_text)), 0xFBCEA83C8A378BF1ull);
}

TEST(StateFile, ReadBackAndWrittenAgainIsTheSameBytes) {
    const auto& states = busyStates();
    ASSERT_EQ(states.size(), 3u);
    for (const auto& state : states) {
        auto rig = newRig();
        StateKeys keys;
        std::string error;
        ASSERT_TRUE(loadState(state, rig->game, rig->chip, keys, error)) << error;
        EXPECT_TRUE(keys.hasHistory);
        ASSERT_EQ(keys.history.size(), 2u);
        EXPECT_EQ(keys.history[1].retrace, 3u);
        EXPECT_EQ(saveOf(*rig, keys), state);
    }
    // The fixed part is the same size in every state; the header says which build.
    EXPECT_EQ(states[0].size(), states[2].size());
    EXPECT_EQ(std::memcmp(states[0].data(), "QRVSTATE", 8), 0);
}

TEST(StateFile, HasTheSizesOfItsByteMap) {
    EXPECT_EQ(stateBodySize(), 211387u);
    EXPECT_EQ(stateFixedSize(), 211427u);
}

TEST(StateFile, WithoutHistoryIsTheFixedPartAlone) {
    auto rig = newRig();
    StateKeys keys;
    keys.heldOrder = {0xE048, 0x1D};
    auto bytes = saveOf(*rig, keys);
    EXPECT_EQ(bytes.size(), stateFixedSize());
    StateKeys loaded;
    std::string error;
    ASSERT_TRUE(loadState(bytes, rig->game, rig->chip, loaded, error)) << error;
    EXPECT_FALSE(loaded.hasHistory);
    EXPECT_EQ(loaded.heldOrder, keys.heldOrder);
    // An empty history is a history: a state at power-on can still be recorded from.
    keys.hasHistory = true;
    ASSERT_TRUE(loadState(saveOf(*rig, keys), rig->game, rig->chip, loaded, error)) << error;
    EXPECT_TRUE(loaded.hasHistory);
    EXPECT_TRUE(loaded.history.empty());
}

// A game loaded from a state goes on as the game that never stopped: at the same later moments
// its states are the same bytes (every room, the machine, the chip). The moments: the title,
// play, and a chain (loaded, saved later, loaded again).
TEST(StateFile, LoadedGoesOnAsTheGameThatNeverStopped) {
    std::vector<KeyEvent> events;
    KeyScriptError scriptError;
    ASSERT_TRUE(
        readKeyScript(QUORVEN_SOURCE_DIR "/tests/e2e/combat_story.keys", events, scriptError));
    const std::uint64_t moments[] = {40, 200, 330, 520};
    std::vector<std::vector<std::uint8_t>> straight;
    std::vector<std::vector<std::uint16_t>> held;
    {
        auto rig = newRig();
        rig->host.keys.script = events;
        rig->host.frames = 700;
        for (std::uint64_t retrace : moments) {
            runToRetrace(rig->game, retrace);
            held.push_back(rig->host.keys.heldOrder);
            StateKeys keys;
            keys.heldOrder = rig->host.keys.heldOrder;
            straight.push_back(saveOf(*rig, keys));
        }
    }
    std::vector<std::uint8_t> chained = straight[0];
    for (std::size_t i = 0; i + 1 < std::size(moments); ++i) {
        SCOPED_TRACE(moments[i]);
        auto rig = newRig();
        rig->host.keys.script = events;
        rig->host.frames = 700;
        StateKeys keys;
        std::string error;
        ASSERT_TRUE(loadState(chained, rig->game, rig->chip, keys, error)) << error;
        EXPECT_EQ(keys.heldOrder, held[i]);
        resumeKeys(rig->host.keys, keys.heldOrder, stateRetrace(rig->game));
        runToRetrace(rig->game, moments[i + 1]);
        StateKeys later;
        later.heldOrder = rig->host.keys.heldOrder;
        chained = saveOf(*rig, later);
        EXPECT_TRUE(chained == straight[i + 1]);
    }
}

struct BadState {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>& bytes);
    const char* reason;  // a part of the error
};

const BadState BAD_STATES[] = {
    {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, "truncated"},
    {"magic only", [](std::vector<std::uint8_t>& b) { b.resize(8); }, "truncated"},
    {"cut in its state", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }, "truncated"},
    {"cut in its history", [](std::vector<std::uint8_t>& b) { b.pop_back(); }, "truncated"},
    {"a byte more", [](std::vector<std::uint8_t>& b) { b.push_back(0); }, "longer"},
    {"not a state", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "not a Quorven state"},
    {"a text file", [](std::vector<std::uint8_t>& b) { b.assign(100, 'a'); },
     "not a Quorven state"},
    {"another version", [](std::vector<std::uint8_t>& b) { b[8] = 9; }, "format version 9"},
    {"one byte changed", [](std::vector<std::uint8_t>& b) { b[b.size() / 3] ^= 1; }, "checksum"},
    {"history byte changed", [](std::vector<std::uint8_t>& b) { b[stateFixedSize() + 5] ^= 1; },
     "history's checksum"},
    {"another build's data",
     [](std::vector<std::uint8_t>& b) {
         b[16] ^= 1;
         putChecksum(b);
     },
     "other game data"},
    {"a field out of range",
     [](std::vector<std::uint8_t>& b) {
         // The machine time, first in the state, far beyond its next retrace.
         b[24 + 7] = 0x01;
         putChecksum(b);
     },
     "not a state this build can run"},
};

TEST(StateFile, RefusesWhatIsNotAWholeStateAndChangesNothing) {
    const auto& good = busyStates()[1];
    for (const BadState& bad : BAD_STATES) {
        SCOPED_TRACE(bad.name);
        auto rig = newRig();
        StateKeys before;
        before.hasHistory = true;
        auto untouched = saveOf(*rig, before);
        auto bytes = good;
        bad.spoil(bytes);
        StateKeys keys;
        std::string error;
        EXPECT_FALSE(loadState(bytes, rig->game, rig->chip, keys, error));
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
        EXPECT_EQ(saveOf(*rig, before), untouched);
    }
}

}  // namespace
