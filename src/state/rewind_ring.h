// The states that rewind goes back through: the newest of them kept, each with the retrace it
// stands after, the oldest given up when there is no room. Each place keeps its buffer once
// filled, so that a ring in steady use allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RewindRing {
    struct Entry {
        std::uint64_t retrace = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Entry> entries;  // `capacity` places
    std::size_t newest = 0;      // the place of the newest state, when count > 0
    std::size_t count = 0;
};

// An empty ring of `capacity` places (at least 1).
void rewindInit(RewindRing& ring, std::size_t capacity);
// Forgets every state (a new run, a state loaded from elsewhere).
void rewindClear(RewindRing& ring);
// The buffer for the state of `retrace`, taken as the newest (the oldest given up when full):
// the caller writes the state's bytes into it.
std::vector<std::uint8_t>& rewindPush(RewindRing& ring, std::uint64_t retrace);
// The newest state, or nullptr when there is none.
const RewindRing::Entry* rewindNewest(const RewindRing& ring);
// Gives up the newest state (rewind has gone back past it).
void rewindPop(RewindRing& ring);
