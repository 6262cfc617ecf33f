// The keyboard as the game reads it: a table of held keys by scan code, kept by the program's own
// interrupt 9 handler (frame/keyboard.h).
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

constexpr std::uint8_t SC_ESC = 0x01;
constexpr std::uint8_t SC_CTRL = 0x1D;
constexpr std::uint8_t SC_ALT = 0x38;
constexpr std::uint8_t SC_SPACE = 0x39;
constexpr std::uint8_t SC_UP = 0x48;
constexpr std::uint8_t SC_LEFT = 0x4B;
constexpr std::uint8_t SC_RIGHT = 0x4D;
constexpr std::uint8_t SC_DOWN = 0x50;

struct KeyboardState {
    std::array<std::uint8_t, 128> keyTable{};  // 1 while the key is held
    FarPointer savedKeyboardVector = 0;
};

// A key counts as down when its entry equals 1. The entry is fetched from memory afresh on
// every call, since the interrupt handler changes it behind the reader's back.
inline bool keyDown(const KeyboardState& keyboard, std::uint8_t scanCode) {
    return *static_cast<const volatile std::uint8_t*>(&keyboard.keyTable[scanCode]) == 1;
}
