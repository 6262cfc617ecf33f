// The names key scripts give the PC's keys: the sixteen the game and its scripts use by name, and
// any other key without an E0h prefix as sc:XX (its make code, 00 to 7F, in hexadecimal).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/key_event.h"
#include "machine/pc_keys.h"

struct KeyName {
    std::string_view name;
    PcKey key;
};

inline constexpr std::array<KeyName, 16> KEY_NAMES = {{
    {"esc", PC_ESC},
    {"ctrl", PC_LEFT_CTRL},
    {"alt", PC_LEFT_ALT},
    {"space", PC_SPACE},
    {"lshift", PC_LEFT_SHIFT},
    {"rshift", PC_RIGHT_SHIFT},
    {"kp8", PC_KP8},
    {"kp2", PC_KP2},
    {"kp4", PC_KP4},
    {"kp6", PC_KP6},
    {"rctrl", PC_RIGHT_CTRL},
    {"ralt", PC_RIGHT_ALT},
    {"up", PC_UP},
    {"down", PC_DOWN},
    {"left", PC_LEFT},
    {"right", PC_RIGHT},
}};

// A key by its script name (one of KEY_NAMES, or sc:XX).
std::optional<std::uint16_t> keyByName(std::string_view name);
// The script name of a key: a KEY_NAMES entry, sc:XX, or empty when it has none.
std::string nameOfKey(std::uint16_t key);
