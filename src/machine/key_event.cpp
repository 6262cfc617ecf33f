/*
 * Encodes key events as scan-code bytes and detects Esc presses in them.
 */
#include "machine/key_event.h"

#include "machine/pc_keys.h"

KeyEvent makeKeyEvent(std::uint64_t retrace, std::uint16_t key, bool press) {
    KeyEvent event;
    event.retrace = retrace;
    event.key = key;
    event.press = press;
    std::uint8_t prefix = static_cast<std::uint8_t>(key >> 8);
    std::uint8_t code = static_cast<std::uint8_t>(key & 0xFF);
    // Releasing key E048h stores E0h, C8h; without a prefix only one byte is stored.
    if (prefix) event.bytes[event.length++] = prefix;
    event.bytes[event.length++] = press ? code : static_cast<std::uint8_t>(code | 0x80);
    return event;
}

bool pressesEsc(const KeyEvent& event) {
    // A keyed event is decided by its id; only raw sequences are searched.
    if (event.key != RAW_BYTES_KEY) return event.key == PC_ESC.id() && event.press;
    for (int i = 0; i < event.length; ++i)
        if (event.bytes[i] == PC_ESC.make) return true;
    return false;
}
