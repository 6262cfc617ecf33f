// The window's quick state and rewind, done by the app between two steps of a window run (the
// window host only hears the keys and shows what happened, host/window_host.h):
//   - F2 saves the game as it stands, with the keys held and the key history, into the quick
//     state file ($XDG_STATE_HOME/quorven/quick.state), replacing the one before;
//   - F4 goes back to the quick state (a state file of this build, from this run or another);
//   - the rewind key held goes back through the last REWIND_SECONDS of play, two retraces a
//     picture, the sound silent; let go, the game goes on from the moment shown.
// After a load or a rewind the game is where the state has it: the key history is the state's
// (so that --record holds the game as finally played), the window's keys agree with the state's,
// the sound and the clock go on from its moment. The first time the game leaves the course it
// played, the run is told (its captures end there). Each save, load and rewind is one line on
// standard error and a note in the title.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_rewind.h"

struct ChipInStep;
struct Game;
struct RunStates;
struct WindowHost;

// Retraces the game goes back for each picture shown while rewinding.
constexpr std::uint64_t REWIND_STEP_RETRACES = 2;

struct StateCheck;  // a spare game a loaded file is tried on first

struct WindowStates {
    std::string quickPath;   // the quick state's file ("" = nowhere: no home folder)
    bool recording = false;  // --record: a state without its history cannot be loaded
    // Told once, before the game first goes back (a load or a rewind), with "the load at
    // retrace R" or "the rewind at retrace R".
    void (*departing)(void* context, const std::string& moment) = nullptr;
    void* context = nullptr;
    bool departed = false;
    GameRewind rewind;
    std::unique_ptr<StateCheck> check;
    std::vector<std::uint8_t> bytes;  // the state being saved or loaded
    bool keyframesFailed = false;     // said once

    WindowStates();
    ~WindowStates();
};

// At a wait point between two steps: a rewind keyframe when due, then what the window's keys
// asked for (a quick save or load, a rewind while the key is held).
void windowStatesStep(WindowStates& states, WindowHost& window, Game& game, ChipInStep& chip,
                      RunStates& run);
