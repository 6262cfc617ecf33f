// Rewind: going back to a retrace stands the game exactly where it stood there the first time
// (the state saved then, byte for byte), in play, in the pause and where it ends, and the game
// played on from there with the same keys reaches the same end; the ring reaches back its 32
// seconds and no further.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_rewind.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "machine/chip_in_step.h"
#include "machine/machine.h"
#include "state/state_file.h"

namespace {

// A game begun at 40, fire held, the ship steered up and down, a pause from 500 to 530.
constexpr const char* SCRIPT =
    "40 +ctrl\n42 -ctrl\n200 +ctrl\n260 +up\n300 -up\n320 +down\n340 -down\n400 +alt\n"
    "401 -alt\n500 +space\n530 -space\n600 +left\n640 -left\n680 +up\n690 -up\n";

struct Recorder : HostObserver {
    std::vector<KeyEvent> history;
    void retraceStarted(Machine&, std::uint64_t) override {}
    void keyDelivered(const KeyEvent& event) override { history.push_back(event); }
};

struct Rig {
    HeadlessHost host;
    Recorder recorder;
    Machine machine;
    Game game{machine};
    ChipInStep chip;
    GameRewind rewind;
    std::vector<KeyEvent> script;

    Rig() {
        KeyScriptError error;
        EXPECT_TRUE(parseKeyScript(SCRIPT, script, error));
        host.keys.script = script;
        host.observer = &recorder;
        resetMachine(machine, &host);
        resetChipInStep(chip);
        EXPECT_TRUE(attachChipInStep(machine.opl, chip));
    }
};

std::vector<std::uint8_t> fixedPart(Rig& rig, const std::vector<std::uint16_t>& held) {
    StateKeys keys;
    keys.heldOrder = held;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(saveState(rig.game, rig.chip, keys, bytes, error)) << error;
    return bytes;
}

// Plays to `end`, a keyframe kept at every wait point as the window run does, the state saved
// at each retrace of `moments` as it stood there.
std::map<std::uint64_t, std::vector<std::uint8_t>> play(Rig& rig, std::uint64_t end,
                                                        const std::vector<std::uint64_t>& moments) {
    std::map<std::uint64_t, std::vector<std::uint8_t>> states;
    while (rig.machine.nextRetrace <= end) {
        stepProgram(rig.game);
        EXPECT_TRUE(keepKeyframe(rig.rewind, rig.game, rig.chip, rig.host.keys.heldOrder))
            << rig.rewind.error;
        const std::uint64_t at = stateRetrace(rig.game);
        if (std::find(moments.begin(), moments.end(), at) != moments.end() && !states.count(at))
            states[at] = fixedPart(rig, rig.host.keys.heldOrder);
    }
    states[stateRetrace(rig.game)] = fixedPart(rig, rig.host.keys.heldOrder);
    return states;
}

}  // namespace

TEST(GameRewind, GoingBackStandsTheGameWhereItStoodAndItGoesOnTheSame) {
    // In play, on and just after a keyframe, in the pause, the retrace it ends, the end.
    const std::vector<std::uint64_t> moments = {333, 352, 353, 512, 530, 700, 800};
    auto rig = std::make_unique<Rig>();
    auto states = play(*rig, 800, moments);
    ASSERT_EQ(states.size(), moments.size());
    ASSERT_EQ(rig->game.frame.phase, ProgramPhase::PASS_END);
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        const std::uint64_t retrace = it->first;
        std::vector<std::uint16_t> held;
        ASSERT_TRUE(
            rewindGame(rig->rewind, rig->game, rig->chip, rig->recorder.history, retrace, held))
            << rig->rewind.error;
        EXPECT_EQ(stateRetrace(rig->game), retrace);
        EXPECT_TRUE(fixedPart(*rig, held) == it->second) << "the state at " << retrace;
        EXPECT_TRUE(std::all_of(rig->recorder.history.begin(), rig->recorder.history.end(),
                                [&](const KeyEvent& e) { return e.retrace <= retrace; }));
        EXPECT_LE(rewindKeyframeAt(rig->rewind.buffer, UINT64_MAX)->retrace, retrace)
            << "no keyframe after " << retrace << " is kept";
        if (retrace == 512) {
            EXPECT_EQ(rig->game.frame.phase, ProgramPhase::PAUSED);
        }
    }
    // From the earliest moment, the same keys played on reach the same end.
    resumeKeys(rig->host.keys, rig->rewind.replay.keys.heldOrder, stateRetrace(rig->game));
    auto again = play(*rig, 800, {});
    EXPECT_TRUE(again.at(800) == states.at(800));
}

TEST(GameRewind, ItReachesBackThirtyTwoSecondsAndNoFurther) {
    auto rig = std::make_unique<Rig>();
    EXPECT_EQ(rewindReach(rig->rewind), 0u);
    std::vector<std::uint16_t> held;
    EXPECT_FALSE(rewindGame(rig->rewind, rig->game, rig->chip, rig->recorder.history, 0, held))
        << "nothing kept yet";
    play(*rig, 3000, {});
    const std::uint64_t reach = rewindReach(rig->rewind);
    EXPECT_LE(reach, 3000 - 30 * 70.086);
    EXPECT_GE(reach, 3000 - REWIND_SECONDS * 70.086 - 2 * REWIND_KEYFRAME_RETRACES);
    EXPECT_LT(rewindMemory(rig->rewind.buffer), std::size_t{64} << 20);
    ASSERT_TRUE(rewindGame(rig->rewind, rig->game, rig->chip, rig->recorder.history, 10, held));
    EXPECT_EQ(stateRetrace(rig->game), reach) << "asked for more, it goes back as far as it can";
}
