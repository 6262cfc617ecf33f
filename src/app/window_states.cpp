/*
 * Carries out the window's save, load and rewind requests on the live game. Each call of
 * windowStatesStep first offers the current moment to the rewind buffer, then serves a save or
 * load key, then rewinds for as long as that key is held. For a load or a rewind, departFrom tells
 * the run and the sound is held before the game changes, and resumeFrom then brings the window
 * into line with the new moment. The byte buffer and the spare game stay in WindowStates for later
 * requests.
 */
#include "app/window_states.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/output_file.h"
#include "app/run_states.h"
#include "game/game.h"
#include "host/printable_text.h"
#include "host/window_host.h"
#include "machine/chip_in_step.h"
#include "machine/machine.h"
#include "state/state_file.h"

// A game of its own to try a state file on before the live game takes it: a load that fails
// leaves the run as it was (its captures going on).
struct StateCheck {
    // Declared before the game, which is constructed from it: members are initialised in the order
    // of declaration.
    Machine machine;
    Game game{machine};
    ChipInStep chip;
    StateKeys keys;
};

// Defined here, where StateCheck is complete: the unique_ptr cannot destroy a type that is only
// declared.
WindowStates::WindowStates() = default;
WindowStates::~WindowStates() = default;

namespace {

void say(const std::string& message) {
    std::fprintf(stderr, "quorven: %s\n", message.c_str());
}

void departFrom(WindowStates& states, const std::string& moment) {
    if (states.departed) return;
    // Set even when no callback is given, so only the first load or rewind gets past the test
    // above.
    states.departed = true;
    if (states.departing) states.departing(states.context, moment);
}

void quickSave(WindowStates& states, WindowHost& window, const Game& game, ChipInStep& chip,
               const RunStates& run) {
    const std::string name = printablePath(states.quickPath);
    std::string error;
    bool saved = false;
    if (states.quickPath.empty()) {
        error = "no place for it (HOME is not set)";
    } else {
        StateKeys keys;
        keys.heldOrder = window.heldKeys();
        keys.hasHistory = run.historyKnown;
        if (keys.hasHistory) keys.history = run.history;
        if (saveState(game, chip, keys, states.bytes, error)) {
            std::error_code made;
            std::filesystem::create_directories(
                std::filesystem::path(states.quickPath).parent_path(), made);
            OutputFile out;
            if (openOutput(out, states.quickPath, error)) {
                writeOutput(out, states.bytes.data(), states.bytes.size());
                // The commit alone decides whether the state counts as saved.
                saved = commitOutput(out, error);
            }
        }
    }
    if (!saved) {
        say("state not saved: " + error);
        window.showNote("state not saved");
        return;
    }
    say("saved the state at retrace " + std::to_string(stateRetrace(game)) + " in " + name);
    window.showNote("state saved");
}

void quickLoad(WindowStates& states, WindowHost& window, Game& game, ChipInStep& chip,
               RunStates& run) {
    const std::string name = printablePath(states.quickPath);
    std::string error;
    // Built at the first load and kept for later ones.
    if (!states.check) states.check = std::make_unique<StateCheck>();
    StateCheck& check = *states.check;
    bool loadable = false;
    if (states.quickPath.empty()) {
        error = "no place for it (HOME is not set)";
    } else if (!readStateFile(states.quickPath, states.bytes, error) ||
               !loadState(states.bytes, check.game, check.chip, check.keys, error)) {
        error = name + ": " + error;
    } else if (states.recording && !check.keys.hasHistory) {
        error = name + " holds no key history, and --record needs the game from power-on";
    } else {
        loadable = true;
    }
    if (!loadable) {
        say("state not loaded: " + error);
        window.showNote("state not loaded");
        return;
    }
    // Called while the live game still stands at its old retrace, which the message names.
    departFrom(states, "the load at retrace " + std::to_string(stateRetrace(game)));
    window.holdSound();
    StateKeys keys;
    loadState(states.bytes, game, chip, keys, error);  // checked whole above
    run.historyKnown = keys.hasHistory;
    run.history = std::move(keys.history);
    // The keyframes so far belong to the course just left, so they go before the loaded moment is
    // kept as the first of the new one.
    rewindClear(states.rewind.buffer);
    keepKeyframe(states.rewind, game, chip, keys.heldOrder);  // the rewind reaches back to here
    window.resumeFrom(game.machine, chip.chip, keys.heldOrder);
    say("loaded the state at retrace " + std::to_string(stateRetrace(game)) + " from " + name);
    window.showNote("state loaded");
}

// Back two retraces a picture while the key is held, no further than the oldest keyframe.
void rewindWhileHeld(WindowStates& states, WindowHost& window, Game& game, ChipInStep& chip,
                     RunStates& run) {
    const std::uint64_t from = stateRetrace(game);
    std::vector<std::uint16_t> held = window.heldKeys();
    window.holdSound();
    window.showNote("rewinding");
    bool failed = false;
    do {
        const std::uint64_t now = stateRetrace(game), reach = rewindReach(states.rewind);
        // In a do-while, continue goes to the condition: at the oldest keyframe or after a failure
        // the game stays put, but showRewound is still called and decides when to stop.
        if (now <= reach || failed) continue;
        departFrom(states, "the rewind at retrace " + std::to_string(now));
        // The step is cut short at the oldest keyframe: with reach 100, now 110 goes to 108 and
        // now 101 goes to 100. The test above keeps now - reach from wrapping below zero.
        const std::uint64_t back = now - std::min(now - reach, REWIND_STEP_RETRACES);
        failed = !rewindGame(states.rewind, game, chip, run.history, back, held);
        if (failed) say("cannot go back: " + states.rewind.error);
    } while (window.showRewound(game.machine));
    window.resumeFrom(game.machine, chip.chip, held);
    if (stateRetrace(game) != from) {
        say("went back from retrace " + std::to_string(from) + " to retrace " +
            std::to_string(stateRetrace(game)));
        // Tenths of a second, rounded down: 2350000 microseconds give 23, shown as "2.3".
        const std::uint64_t tenths = (from - stateRetrace(game)) * RETRACE_PERIOD_US / 100000;
        window.showNote("went back " + std::to_string(tenths / 10) + "." +
                        std::to_string(tenths % 10) + " s");
    }
}

}  // namespace

void windowStatesStep(WindowStates& states, WindowHost& window, Game& game, ChipInStep& chip,
                      RunStates& run) {
    if (game.frame.phase == ProgramPhase::ENDED) return;
    // keepKeyframe is still tried at each step after a failure; the flag only keeps the message
    // from being repeated.
    if (!keepKeyframe(states.rewind, game, chip, window.heldKeys()) && !states.keyframesFailed) {
        states.keyframesFailed = true;
        say("cannot keep the game for rewinding: " + states.rewind.error);
    }
    switch (window.takeStateKey()) {
        case WindowKey::SAVE_STATE:
            quickSave(states, window, game, chip, run);
            break;
        case WindowKey::LOAD_STATE:
            quickLoad(states, window, game, chip, run);
            break;
        default:
            break;
    }
    if (window.rewindHeld()) rewindWhileHeld(states, window, game, chip, run);
}
