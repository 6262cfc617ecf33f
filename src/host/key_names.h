// The names key scripts give the PC's keys: the sixteen the game and its scripts use by name, and
// any other key without an E0h prefix as sc:XX (its make code, 00 to 7F, in hexadecimal).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/key_event.h"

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

// A key by its script name (one of KEY_NAMES, or sc:XX).
std::optional<std::uint16_t> keyByName(std::string_view name);
// The script name of a key: a KEY_NAMES entry, sc:XX, or empty when it has none.
std::string nameOfKey(std::uint16_t key);
