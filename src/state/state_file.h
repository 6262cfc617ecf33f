// State files: the whole state of the game and its machine at a wait point, in one versioned
// binary format that is the same on every platform (docs/STATE_FORMAT.md has the byte map).
//
//   fixed part   magic, format version, size of the state, digest of the build's game data, the
//                state (state/state_fields.h), length H of the history that follows (0: none),
//                checksum of all of it. The same size for every state of a build.
//   history      H bytes: the key events delivered from power-on to the state, then their own
//                checksum. A state with history replays from power-on; one without (a frontend's
//                state) cannot be recorded from.
//
// Saving and loading work on bytes in memory, so that a host can keep states between two steps
// (quick saves, rewind, a frontend's run-ahead) without touching a file. Loading trusts nothing:
// the file is checked whole, every field in range, before anything live is changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/key_event.h"

struct Game;
struct ChipInStep;

constexpr std::uint32_t STATE_FORMAT_VERSION = 1;
constexpr std::size_t STATE_MAGIC_SIZE = 8;
inline constexpr char STATE_MAGIC[STATE_MAGIC_SIZE + 1] = "QRVSTATE";
// The most bytes of history a state may carry (some 2.3 million key events).
constexpr std::size_t STATE_MAX_HISTORY_BYTES = std::size_t{64} << 20;
constexpr std::size_t STATE_HEADER_SIZE = 24;   // magic, version, state size, data digest
constexpr std::size_t STATE_TRAILER_SIZE = 16;  // history length, checksum

// The size of the fixed part in this build.
std::size_t stateFixedSize();
// The size of the state itself (the fixed part less its header and trailer).
std::size_t stateBodySize();

// What a state holds beside the game and the chip: the host's held keys and the history.
struct StateKeys {
    std::vector<std::uint16_t> heldOrder;  // the keys held, in the order they were pressed
    bool hasHistory = false;
    std::vector<KeyEvent> history;  // from power-on to the state, with hasHistory
};

// The retrace a state stands after: the last whose start the machine has passed (0 at
// power-on). Key events stamped up to it are the state's past.
std::uint64_t stateRetrace(const Game& game);

// Writes the state of `game` and `chip` into `out` (resized to fit): the fixed part, then the
// history when `keys.hasHistory`. The chip is first brought up to the machine time. False, with
// `error`, when the game holds something a state cannot name (a handler or a song of a test's
// own); never for the game as it runs.
bool saveState(const Game& game, ChipInStep& chip, const StateKeys& keys,
               std::vector<std::uint8_t>& out, std::string& error);

// Checks `bytes` as a whole state file of this build and, when it is one, puts the state into
// `game` and `chip` (the machine keeps its host and the card its listeners; the chip its sink)
// and the held keys and history into `keys`. False, with `error` (a phrase saying why), when it
// is not: then nothing has been changed.
bool loadState(std::span<const std::uint8_t> bytes, Game& game, ChipInStep& chip, StateKeys& keys,
               std::string& error);

// The fixed part alone, from the first stateFixedSize() bytes of `bytes` (a frontend's state, or
// the start of a state file with its history): checked as loadState checks it; the history it
// announces is neither read nor needed, and what follows the fixed part is not looked at. The
// state goes live without history (keys.hasHistory false).
bool loadStateFixedPart(std::span<const std::uint8_t> bytes, Game& game, ChipInStep& chip,
                        StateKeys& keys, std::string& error);
