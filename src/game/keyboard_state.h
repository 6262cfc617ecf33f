// The keyboard as the game reads it: a table of held keys by scan code, kept by the program's own
// interrupt 9 handler (frame/keyboard.h).
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"
#include "machine/pc_keys.h"

// The keys the game reads, by their make codes (the handler drops the E0h prefix, so the cursor
// keys and the keypad's 8, 4, 6, 2 are one key to it, as are both Ctrl and both Alt keys).
constexpr std::uint8_t SC_ESC = PC_ESC.make;
constexpr std::uint8_t SC_CTRL = PC_LEFT_CTRL.make;
constexpr std::uint8_t SC_ALT = PC_LEFT_ALT.make;
constexpr std::uint8_t SC_SPACE = PC_SPACE.make;
constexpr std::uint8_t SC_UP = PC_UP.make;
constexpr std::uint8_t SC_LEFT = PC_LEFT.make;
constexpr std::uint8_t SC_RIGHT = PC_RIGHT.make;
constexpr std::uint8_t SC_DOWN = PC_DOWN.make;

struct KeyboardState {
    std::array<std::uint8_t, 128> keyTable{};  // 1 while the key is held
    FarPointer savedKeyboardVector = 0;
};

// A key counts as down when its entry equals 1. The entry is fetched from memory afresh on
// every call, since the interrupt handler changes it behind the reader's back.
inline bool keyDown(const KeyboardState& keyboard, std::uint8_t scanCode) {
    return *static_cast<const volatile std::uint8_t*>(&keyboard.keyTable[scanCode]) == 1;
}
