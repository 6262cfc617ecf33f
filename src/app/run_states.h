// The states of a run: the one it starts from (--load-state), read whole and checked before
// anything is written, and those it saves (--save-state R:FILE), each at the first wait point
// after the start of its retrace, with the key history from power-on when the run knows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "machine/key_event.h"

struct ChipInStep;
struct Game;
struct OutputFile;

struct RunStates {
    std::vector<StateRequest> requests;
    std::vector<OutputFile*> files;  // one per request
    std::vector<bool> saved;
    std::uint64_t firstRetrace = 0;  // the loaded state's retrace: earlier ones are not reached
    // The key events from power-on: the loaded state's, then those delivered since (kept only
    // when a state is to be saved). False after loading a state without history.
    bool historyKnown = true;
    bool keepHistory = false;
    std::vector<KeyEvent> history;
};

// Reads the file of --load-state whole (at most a state's size with its longest history); a
// state a libretro frontend saved comes out of its wrapping (app/frontend_state.h). False with
// `error` (what to say after the file's name) when it cannot be read, is longer, or its wrapping
// is damaged.
bool readStateFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Saves each state whose retrace the machine has passed and that is not saved yet, when the
// program stands at a wait point (not ended). False, with `error`, when a state cannot be made.
bool saveDueStates(RunStates& states, const Game& game, ChipInStep& chip,
                   const std::vector<std::uint16_t>& heldOrder, std::string& error);
