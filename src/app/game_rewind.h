// Rewind of a running game. As it runs, a keyframe is kept every few retraces (the ring of
// host/rewind_buffer.h), beside the key events the run keeps anyway. Going back to a retrace
// loads the keyframe at or before it and plays the events after the keyframe forward, on a
// headless body that delivers them at their retraces and keeps no time, to the first wait point
// after the start of that retrace: the very state the game stood in there, chip included, so
// that the game goes on from it as it did the first time. A busy pass costs tens of
// microseconds, so that a step back costs a load and at most an interval of passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/rewind_buffer.h"
#include "machine/key_event.h"

struct ChipInStep;
struct Game;

struct GameRewind {
    RewindBuffer buffer;
    HeadlessHost replay;  // the machine's body while the events are played forward
    std::string error;    // why the last keyframe or step back failed
};

// At a wait point: takes a keyframe when one is due (the state's fixed part, with the keys
// `heldOrder` the host holds). False, with `rewind.error`, when the state cannot be made.
bool keepKeyframe(GameRewind& rewind, const Game& game, ChipInStep& chip,
                  const std::vector<std::uint16_t>& heldOrder);

// The earliest retrace the game can go back to (0 when it cannot go back at all).
std::uint64_t rewindReach(const GameRewind& rewind);

// Goes back to the first wait point after the start of `retrace` (no earlier than the oldest
// keyframe, no later than where the game stands): the game and chip as they stood there, and
// `heldOrder` the keys held then. `history` holds the events delivered (sorted by retrace, from
// before the oldest keyframe on); those after the retrace reached are dropped, and so are the
// keyframes after it. False, with `rewind.error` and nothing changed, when there is no keyframe
// to go back to or it does not load.
bool rewindGame(GameRewind& rewind, Game& game, ChipInStep& chip, std::vector<KeyEvent>& history,
                std::uint64_t retrace, std::vector<std::uint16_t>& heldOrder);
