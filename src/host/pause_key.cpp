#include "host/pause_key.h"

#include "machine/pc_keys.h"

namespace {

constexpr std::uint8_t PAUSE_PREFIX = 0xE1;  // the prefix only Pause sends
constexpr std::uint8_t RELEASE_BIT = 0x80;

}  // namespace

KeyEvent pauseKeyEvent() {
    // Ctrl and Num Lock pressed and let go, each behind E1h.
    KeyEvent event;
    constexpr std::uint8_t sequence[] = {PAUSE_PREFIX,
                                         PC_LEFT_CTRL.make,
                                         PC_NUM_LOCK.make,
                                         PAUSE_PREFIX,
                                         static_cast<std::uint8_t>(PC_LEFT_CTRL.make | RELEASE_BIT),
                                         static_cast<std::uint8_t>(PC_NUM_LOCK.make | RELEASE_BIT)};
    for (std::uint8_t byte : sequence)
        event.bytes[event.length++] = byte;
    return event;
}
