/*
 * Queues scan-code bytes in a ring buffer, discarding and counting new arrivals while it is full.
 */
#include "machine/keyboard_controller.h"

void keyboardReceive(KeyboardController& keyboard, std::uint8_t byte) {
    if (keyboard.count == KEYBOARD_BUFFER_SIZE) {
        ++keyboard.dropped;
        return;
    }
    keyboard.buffer[(keyboard.head + keyboard.count) % KEYBOARD_BUFFER_SIZE] = byte;
    ++keyboard.count;
}

// Needs count above zero, which keyboardWantsInterrupt tests before the request is made.
void keyboardRaise(KeyboardController& keyboard) {
    keyboard.data = keyboard.buffer[keyboard.head];
    keyboard.head = (keyboard.head + 1) % KEYBOARD_BUFFER_SIZE;
    --keyboard.count;
    keyboard.awaitingEndOfInterrupt = true;
}
