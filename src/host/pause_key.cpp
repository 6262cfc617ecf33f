/*
 * Packs the Pause key's bytes into an event, length serving as write index.
 */
#include "host/pause_key.h"

KeyEvent pauseKeyEvent() {
    KeyEvent event;
    constexpr std::uint8_t sequence[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    for (std::uint8_t byte : sequence)
        event.bytes[event.length++] = byte;
    return event;
}
