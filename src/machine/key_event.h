// Key events as the hosts deliver them: the PC scan-code bytes of one press, release or raw
// sequence, stamped with the retrace at whose start they enter the keyboard controller.
#pragma once

#include <array>
#include <cstdint>

constexpr std::uint16_t RAW_BYTES_KEY = 0xFFFF;
constexpr int MAX_EVENT_BYTES = 16;

struct KeyEvent {
    std::uint64_t retrace = 0;
    std::uint16_t key = RAW_BYTES_KEY;  // (prefix << 8) | make code, or RAW_BYTES_KEY
    bool press = false;
    std::uint8_t length = 0;
    std::array<std::uint8_t, MAX_EVENT_BYTES> bytes{};
};

constexpr std::uint16_t keyId(std::uint8_t prefix, std::uint8_t code) {
    return static_cast<std::uint16_t>((prefix << 8) | code);
}

// The bytes of a press (make code) or release (make code OR 80h), with the key's prefix.
KeyEvent makeKeyEvent(std::uint64_t retrace, std::uint16_t key, bool press);
// Whether the event's bytes press Esc: its press, or a raw byte 01h (the keyboard handler takes
// it as the Esc make code whatever prefix comes before it).
bool pressesEsc(const KeyEvent& event);
