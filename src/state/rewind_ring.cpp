/*
 * Moves newest forward on a push and back on a pop, while count tells how many places up to newest
 * hold a state. A pushed buffer still has its former bytes.
 */
#include "state/rewind_ring.h"

#include <algorithm>

void rewindInit(RewindRing& ring, std::size_t capacity) {
    ring.entries.assign(std::max<std::size_t>(capacity, 1), RewindRing::Entry{});
    rewindClear(ring);
}

void rewindClear(RewindRing& ring) {
    ring.newest = 0;
    ring.count = 0;
}

std::vector<std::uint8_t>& rewindPush(RewindRing& ring, std::uint64_t retrace) {
    const std::size_t size = ring.entries.size();
    // With 4 places, all filled and newest at 3, the next push takes place 0, the oldest.
    ring.newest = ring.count == 0 ? 0 : (ring.newest + 1) % size;
    ring.count = std::min(ring.count + 1, size);
    RewindRing::Entry& entry = ring.entries[ring.newest];
    entry.retrace = retrace;
    return entry.bytes;
}

const RewindRing::Entry* rewindNewest(const RewindRing& ring) {
    return ring.count == 0 ? nullptr : &ring.entries[ring.newest];
}

void rewindPop(RewindRing& ring) {
    if (ring.count == 0) return;
    --ring.count;
    ring.newest = (ring.newest + ring.entries.size() - 1) % ring.entries.size();
}
