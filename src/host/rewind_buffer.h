// Rewind's memory: keyframes of the game, each a state's fixed part (state/state_file.h) taken
// at a wait point, one every REWIND_KEYFRAME_RETRACES retraces, in a ring that keeps the newest
// REWIND_SECONDS of play. A moment between two keyframes is reached by loading the keyframe
// before it and playing the recorded key events forward to it (what the app does), so the ring
// costs a keyframe per interval rather than a state per retrace. Each slot's bytes are kept when
// the ring wraps, so that a full ring takes a keyframe without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/machine.h"

constexpr std::uint64_t REWIND_KEYFRAME_RETRACES = 16;
constexpr double REWIND_SECONDS = 32;  // at least the 30 s a player may go back
constexpr double RETRACES_PER_SECOND = 1e6 / static_cast<double>(RETRACE_PERIOD_US);

// Keyframes that cover REWIND_SECONDS, the newest included.
constexpr std::size_t REWIND_KEYFRAMES =
    static_cast<std::size_t>(REWIND_SECONDS * RETRACES_PER_SECOND / REWIND_KEYFRAME_RETRACES) + 2;

struct RewindKeyframe {
    std::uint64_t retrace = 0;  // the state's retrace
    std::vector<std::uint8_t> bytes;
};

struct RewindBuffer {
    std::vector<RewindKeyframe> slots;  // REWIND_KEYFRAMES once the first is taken
    std::size_t first = 0;              // the oldest keyframe's slot
    std::size_t count = 0;
};

// Whether a keyframe is due at a wait point after `retrace`: none yet, or the newest is an
// interval old (or newer than `retrace`, after the game went back).
bool rewindKeyframeDue(const RewindBuffer& buffer, std::uint64_t retrace);
// The slot for a new keyframe at `retrace`, the oldest given up when the ring is full: the caller
// writes the state into its bytes (their storage kept from the keyframe it held before).
std::vector<std::uint8_t>& rewindPush(RewindBuffer& buffer, std::uint64_t retrace);
// The newest keyframe at or before `retrace`, or null.
const RewindKeyframe* rewindKeyframeAt(const RewindBuffer& buffer, std::uint64_t retrace);
// The oldest keyframe's retrace (how far back the ring reaches); 0 when empty.
std::uint64_t rewindOldest(const RewindBuffer& buffer);
// Gives up the keyframes after `retrace` (the game went back before them).
void rewindDropAfter(RewindBuffer& buffer, std::uint64_t retrace);
// Gives up every keyframe (another game was loaded); the slots' storage stays.
void rewindClear(RewindBuffer& buffer);
// The bytes the ring holds in its slots' storage.
std::size_t rewindMemory(const RewindBuffer& buffer);
