// The keyboard controller: scan-code bytes wait in its buffer; it raises IRQ 1 for one byte at a
// time, shows it at port 60h, and holds the next until the interrupt controller has seen the end
// of interrupt. Port 61h (system control) keeps what is written to it.
#pragma once

#include <array>
#include <cstdint>

constexpr std::uint16_t KEYBOARD_DATA_PORT = 0x60;
constexpr std::uint16_t SYSTEM_CONTROL_PORT = 0x61;
constexpr int KEYBOARD_BUFFER_SIZE = 4096;

struct KeyboardController {
    std::array<std::uint8_t, KEYBOARD_BUFFER_SIZE> buffer{};
    int head = 0;           // next byte to raise
    int count = 0;          // bytes waiting
    std::uint8_t data = 0;  // the byte at port 60h
    bool awaitingEndOfInterrupt = false;
    std::uint8_t systemControl = 0;  // port 61h
    std::uint32_t dropped = 0;       // bytes lost to a full buffer
};

// A byte arrives from the keyboard.
void keyboardReceive(KeyboardController& keyboard, std::uint8_t byte);
// True when a byte waits and the previous one has been acknowledged. Asked at every port access,
// so it is inline.
inline bool keyboardWantsInterrupt(const KeyboardController& keyboard) {
    return keyboard.count > 0 && !keyboard.awaitingEndOfInterrupt;
}
// The controller raises IRQ 1: the next byte moves to port 60h.
void keyboardRaise(KeyboardController& keyboard);
