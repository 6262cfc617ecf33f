/*
 * Checks a fixed-size ring of saved states, each a retrace number with a byte buffer. A push hands
 * back the buffer for the caller to fill, a pop drops the newest state, and a push into a full
 * ring takes the place of the oldest.
 */
#include "state/rewind_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ring is taken by value, so popping empties a copy and the caller's ring stays intact.
std::vector<std::uint64_t> retracesNewestFirst(RewindRing ring) {
    std::vector<std::uint64_t> out;
    while (const RewindRing::Entry* entry = rewindNewest(ring)) {
        out.push_back(entry->retrace);
        rewindPop(ring);
    }
    return out;
}

}  // namespace

TEST(RewindRing, KeepsTheNewestAndGivesUpTheOldest) {
    RewindRing ring;
    rewindInit(ring, 3);
    EXPECT_EQ(rewindNewest(ring), nullptr);
    rewindPop(ring);  // nothing to give up: nothing happens
    // Five pushes into three places: 40 replaces 10 and 50 replaces 20.
    for (std::uint64_t retrace : {10u, 20u, 30u, 40u, 50u})
        rewindPush(ring, retrace).assign(4, static_cast<std::uint8_t>(retrace));
    EXPECT_EQ(retracesNewestFirst(ring), (std::vector<std::uint64_t>{50, 40, 30}));
    EXPECT_EQ(rewindNewest(ring)->bytes, std::vector<std::uint8_t>(4, 50));
    // Going back, then on again: the new states follow the one gone back to.
    rewindPop(ring);
    rewindPush(ring, 45);
    EXPECT_EQ(retracesNewestFirst(ring), (std::vector<std::uint64_t>{45, 40, 30}));
    rewindClear(ring);
    EXPECT_EQ(rewindNewest(ring), nullptr);
    rewindPush(ring, 7);
    EXPECT_EQ(retracesNewestFirst(ring), (std::vector<std::uint64_t>{7}));
}

TEST(RewindRing, APlaceKeepsItsBufferOnceFilled) {
    RewindRing ring;
    rewindInit(ring, 2);
    rewindPush(ring, 1).assign(1000, 1);
    rewindPush(ring, 2).assign(1000, 2);
    // The third push comes back to place 0, and refilling at the same size must not allocate
    // again.
    const std::uint8_t* first = ring.entries[0].bytes.data();
    std::vector<std::uint8_t>& again = rewindPush(ring, 3);  // the place of retrace 1
    EXPECT_EQ(again.data(), first);
    again.assign(1000, 3);
    EXPECT_EQ(again.data(), first);
}
