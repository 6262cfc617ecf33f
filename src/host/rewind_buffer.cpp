/*
 * Keeps keyframes in a ring whose retraces strictly rise from oldest to newest, which lets the
 * searches and drops work from the newest end. Dropping only moves the indices, so slots keep
 * their storage.
 */
#include "host/rewind_buffer.h"

namespace {

// Counts i from the oldest: with 4 slots and first = 3, i = 2 is slot 1. The slots must exist, or
// the modulo divides by zero.
const RewindKeyframe& slotAt(const RewindBuffer& buffer, std::size_t i) {
    return buffer.slots[(buffer.first + i) % buffer.slots.size()];
}

}  // namespace

bool rewindKeyframeDue(const RewindBuffer& buffer, std::uint64_t retrace) {
    if (buffer.count == 0) return true;
    const std::uint64_t newest = slotAt(buffer, buffer.count - 1).retrace;
    return retrace >= newest + REWIND_KEYFRAME_RETRACES || retrace < newest;
}

std::vector<std::uint8_t>& rewindPush(RewindBuffer& buffer, std::uint64_t retrace) {
    if (buffer.slots.empty()) buffer.slots.resize(REWIND_KEYFRAMES);
    rewindDropAfter(buffer, retrace);
    // A second keyframe at the same retrace replaces the first.
    if (buffer.count > 0 && slotAt(buffer, buffer.count - 1).retrace == retrace) --buffer.count;
    if (buffer.count == buffer.slots.size()) {
        buffer.first = (buffer.first + 1) % buffer.slots.size();
        --buffer.count;
    }
    RewindKeyframe& slot = buffer.slots[(buffer.first + buffer.count) % buffer.slots.size()];
    ++buffer.count;
    slot.retrace = retrace;
    // Still holds the slot's earlier bytes, though the keyframe already counts; the caller must
    // overwrite them before anything loads it.
    return slot.bytes;
}

const RewindKeyframe* rewindKeyframeAt(const RewindBuffer& buffer, std::uint64_t retrace) {
    for (std::size_t i = buffer.count; i-- > 0;)
        if (slotAt(buffer, i).retrace <= retrace) return &slotAt(buffer, i);
    return nullptr;
}

std::uint64_t rewindOldest(const RewindBuffer& buffer) {
    return buffer.count == 0 ? 0 : slotAt(buffer, 0).retrace;
}

void rewindDropAfter(RewindBuffer& buffer, std::uint64_t retrace) {
    while (buffer.count > 0 && slotAt(buffer, buffer.count - 1).retrace > retrace)
        --buffer.count;
}

void rewindClear(RewindBuffer& buffer) {
    buffer.first = 0;
    buffer.count = 0;
}

std::size_t rewindMemory(const RewindBuffer& buffer) {
    std::size_t bytes = buffer.slots.capacity() * sizeof(RewindKeyframe);
    for (const RewindKeyframe& slot : buffer.slots)
        bytes += slot.bytes.capacity();
    return bytes;
}
