// The state proper: one walk over every field that decides what happens next — the machine
// (timer, interrupt controller, keyboard controller and its buffer, VGA memory and DAC, the
// card), the chip in step with it, the music player, the rooms of the game, and the host's record
// of the keys it holds — in a fixed order and with fixed widths (the byte map is in
// docs/STATE_FORMAT.md). Pointers are written as stable identifiers: interrupt handlers by their
// number in HANDLER_IDENTITIES, the song by its slot's module number, paths and waves by their
// place in the data. What start-up makes once and nothing changes afterwards (the cloud maps) is
// not written; a flag says whether it has been made.
//
// Reading checks every count, index and identifier, so that nothing read can make the program
// reach outside its tables; a value that fails is the reader's fault.
#pragma once

#include <array>
#include <cstdint>

#include "machine/chip_in_step.h"

struct Game;

// The most keys a host can hold at once: the 128 make codes alone, after E0h and after E1h.
constexpr int MAX_HELD_KEYS = 3 * 128;

// The host's record of the keys held, in the order they were pressed.
struct HeldKeys {
    std::uint16_t count = 0;
    std::array<std::uint16_t, MAX_HELD_KEYS> keys{};
};

// The live objects a state is taken from or put into. `game` refers to its machine; interrupt
// handlers read back get the contexts of `owner` (the game that will run them), which may be
// another Game than the one being filled.
struct StateScene {
    Game& game;
    ChipInStep& chip;
    HeldKeys& held;
    Game& owner;
    bool cloudMapsMade = false;  // read back: whether start-up had made the cloud maps
};

struct StateSizer;
struct StateWriter;
struct StateReader;

void walkState(StateSizer& io, StateScene& scene);
void walkState(StateWriter& io, StateScene& scene);
void walkState(StateReader& io, StateScene& scene);
