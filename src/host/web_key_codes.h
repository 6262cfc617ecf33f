// Browser keys: KeyboardEvent.code names the physical key whatever the keyboard layout, as SDL's
// scan codes do, so each code becomes the same PC scan-code set-1 bytes the window host sends for
// that key (E0 prefix for the cursor block, right Ctrl and right Alt).
#pragma once

#include <optional>
#include <string_view>

#include "machine/key_event.h"

struct WebKeyCode {
    std::string_view code;  // KeyboardEvent.code
    std::uint8_t prefix;    // 0 or E0h
    std::uint8_t make;      // the make code; the release is make | 80h
    bool gameKey;           // one the game reads: the page keeps the browser's own action from it
};

// The same keys as the window host's SDL table, by the names the browser gives them.
inline constexpr WebKeyCode WEB_KEY_CODES[] = {
    {"Escape", 0, 0x01, true},
    {"Digit1", 0, 0x02, false},
    {"Digit2", 0, 0x03, false},
    {"Digit3", 0, 0x04, false},
    {"Digit4", 0, 0x05, false},
    {"Digit5", 0, 0x06, false},
    {"Digit6", 0, 0x07, false},
    {"Digit7", 0, 0x08, false},
    {"Digit8", 0, 0x09, false},
    {"Digit9", 0, 0x0A, false},
    {"Digit0", 0, 0x0B, false},
    {"Minus", 0, 0x0C, false},
    {"Equal", 0, 0x0D, false},
    {"Backspace", 0, 0x0E, false},
    {"Tab", 0, 0x0F, false},
    {"KeyQ", 0, 0x10, false},
    {"KeyW", 0, 0x11, false},
    {"KeyE", 0, 0x12, false},
    {"KeyR", 0, 0x13, false},
    {"KeyT", 0, 0x14, false},
    {"KeyY", 0, 0x15, false},
    {"KeyU", 0, 0x16, false},
    {"KeyI", 0, 0x17, false},
    {"KeyO", 0, 0x18, false},
    {"KeyP", 0, 0x19, false},
    {"BracketLeft", 0, 0x1A, false},
    {"BracketRight", 0, 0x1B, false},
    {"Enter", 0, 0x1C, false},
    {"ControlLeft", 0, 0x1D, true},
    {"KeyA", 0, 0x1E, false},
    {"KeyS", 0, 0x1F, false},
    {"KeyD", 0, 0x20, false},
    {"KeyF", 0, 0x21, false},
    {"KeyG", 0, 0x22, false},
    {"KeyH", 0, 0x23, false},
    {"KeyJ", 0, 0x24, false},
    {"KeyK", 0, 0x25, false},
    {"KeyL", 0, 0x26, false},
    {"Semicolon", 0, 0x27, false},
    {"Quote", 0, 0x28, false},
    {"Backquote", 0, 0x29, false},
    {"ShiftLeft", 0, 0x2A, true},
    {"Backslash", 0, 0x2B, false},
    {"KeyZ", 0, 0x2C, false},
    {"KeyX", 0, 0x2D, false},
    {"KeyC", 0, 0x2E, false},
    {"KeyV", 0, 0x2F, false},
    {"KeyB", 0, 0x30, false},
    {"KeyN", 0, 0x31, false},
    {"KeyM", 0, 0x32, false},
    {"Comma", 0, 0x33, false},
    {"Period", 0, 0x34, false},
    {"Slash", 0, 0x35, false},
    {"ShiftRight", 0, 0x36, true},
    {"NumpadMultiply", 0, 0x37, false},
    {"AltLeft", 0, 0x38, true},
    {"Space", 0, 0x39, true},
    {"CapsLock", 0, 0x3A, false},
    {"F1", 0, 0x3B, false},
    {"F2", 0, 0x3C, false},
    {"F3", 0, 0x3D, false},
    {"F4", 0, 0x3E, false},
    {"F5", 0, 0x3F, false},
    {"F6", 0, 0x40, false},
    {"F7", 0, 0x41, false},
    {"F8", 0, 0x42, false},
    {"F9", 0, 0x43, false},
    {"F10", 0, 0x44, false},
    {"NumLock", 0, 0x45, false},
    {"ScrollLock", 0, 0x46, false},
    {"Numpad7", 0, 0x47, false},
    {"Numpad8", 0, 0x48, true},
    {"Numpad9", 0, 0x49, false},
    {"NumpadSubtract", 0, 0x4A, false},
    {"Numpad4", 0, 0x4B, true},
    {"Numpad5", 0, 0x4C, false},
    {"Numpad6", 0, 0x4D, true},
    {"NumpadAdd", 0, 0x4E, false},
    {"Numpad1", 0, 0x4F, false},
    {"Numpad2", 0, 0x50, true},
    {"Numpad3", 0, 0x51, false},
    {"Numpad0", 0, 0x52, false},
    {"NumpadDecimal", 0, 0x53, false},
    {"NumpadEnter", 0xE0, 0x1C, false},
    {"ControlRight", 0xE0, 0x1D, true},
    {"NumpadDivide", 0xE0, 0x35, false},
    {"AltRight", 0xE0, 0x38, true},
    {"Home", 0xE0, 0x47, false},
    {"ArrowUp", 0xE0, 0x48, true},
    {"PageUp", 0xE0, 0x49, false},
    {"ArrowLeft", 0xE0, 0x4B, true},
    {"ArrowRight", 0xE0, 0x4D, true},
    {"End", 0xE0, 0x4F, false},
    {"ArrowDown", 0xE0, 0x50, true},
    {"PageDown", 0xE0, 0x51, false},
    {"Insert", 0xE0, 0x52, false},
    {"Delete", 0xE0, 0x53, false},
};

struct WebKey {
    std::uint16_t key;  // (prefix << 8) | make code
    bool gameKey;       // one the game reads: the page keeps the browser's own action from it
};

// The key behind a KeyboardEvent.code, or nothing for a key the PC keyboard lacks.
std::optional<WebKey> webKeyForCode(std::string_view code);
// "Pause", which sends its whole sequence on the press (host/pause_key.h).
bool isPauseCode(std::string_view code);
