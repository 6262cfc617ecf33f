// Key events as the hosts deliver them: the PC scan-code bytes of one press, release or raw
// sequence, stamped with the retrace at whose start they enter the keyboard controller.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::uint16_t RAW_BYTES_KEY = 0xFFFF;
constexpr int MAX_EVENT_BYTES = 16;

struct KeyEvent {
    std::uint64_t retrace = 0;
    std::uint16_t key = RAW_BYTES_KEY;  // (prefix << 8) | make code, or RAW_BYTES_KEY
    bool press = false;
    std::uint8_t length = 0;
    std::array<std::uint8_t, MAX_EVENT_BYTES> bytes{};
};

struct KeyName {
    std::string_view name;
    std::uint8_t prefix;  // 0 or E0h
    std::uint8_t code;    // make code
};

inline constexpr std::array<KeyName, 16> KEY_NAMES = {{
    {"esc", 0, 0x01},
    {"ctrl", 0, 0x1D},
    {"alt", 0, 0x38},
    {"space", 0, 0x39},
    {"lshift", 0, 0x2A},
    {"rshift", 0, 0x36},
    {"kp8", 0, 0x48},
    {"kp2", 0, 0x50},
    {"kp4", 0, 0x4B},
    {"kp6", 0, 0x4D},
    {"rctrl", 0xE0, 0x1D},
    {"ralt", 0xE0, 0x38},
    {"up", 0xE0, 0x48},
    {"down", 0xE0, 0x50},
    {"left", 0xE0, 0x4B},
    {"right", 0xE0, 0x4D},
}};

constexpr std::uint16_t keyId(std::uint8_t prefix, std::uint8_t code) {
    return static_cast<std::uint16_t>((prefix << 8) | code);
}

// The bytes of a press (make code) or release (make code OR 80h), with the key's prefix.
KeyEvent makeKeyEvent(std::uint64_t retrace, std::uint16_t key, bool press);
// A key by its script name (one of KEY_NAMES, or sc:XX).
std::optional<std::uint16_t> keyByName(std::string_view name);
// Whether the event's bytes press Esc: its press, or a raw byte 01h (the keyboard handler takes
// it as the Esc make code whatever prefix comes before it).
bool pressesEsc(const KeyEvent& event);
// The script name of a key: a KEY_NAMES entry, sc:XX, or empty when it has none.
std::string nameOfKey(std::uint16_t key);
