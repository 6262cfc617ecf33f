// Browser keys: KeyboardEvent.code names the physical key whatever the keyboard layout, as SDL's
// scan codes do, so each code becomes the same PC scan-code set-1 bytes the window host sends for
// that key (E0 prefix for the cursor block, right Ctrl and right Alt).
#pragma once

#include <optional>
#include <string_view>

#include "machine/key_event.h"
#include "machine/pc_keys.h"

struct WebKeyCode {
    std::string_view code;  // KeyboardEvent.code
    PcKey key;
    bool gameKey;  // one the game reads: the page keeps the browser's own action from it
};

// The same keys as the window host's SDL table, by the names the browser gives them.
inline constexpr WebKeyCode WEB_KEY_CODES[] = {
    {"Escape", PC_ESC, true},
    {"Digit1", PC_1, false},
    {"Digit2", PC_2, false},
    {"Digit3", PC_3, false},
    {"Digit4", PC_4, false},
    {"Digit5", PC_5, false},
    {"Digit6", PC_6, false},
    {"Digit7", PC_7, false},
    {"Digit8", PC_8, false},
    {"Digit9", PC_9, false},
    {"Digit0", PC_0, false},
    {"Minus", PC_MINUS, false},
    {"Equal", PC_EQUALS, false},
    {"Backspace", PC_BACKSPACE, false},
    {"Tab", PC_TAB, false},
    {"KeyQ", PC_Q, false},
    {"KeyW", PC_W, false},
    {"KeyE", PC_E, false},
    {"KeyR", PC_R, false},
    {"KeyT", PC_T, false},
    {"KeyY", PC_Y, false},
    {"KeyU", PC_U, false},
    {"KeyI", PC_I, false},
    {"KeyO", PC_O, false},
    {"KeyP", PC_P, false},
    {"BracketLeft", PC_LEFT_BRACKET, false},
    {"BracketRight", PC_RIGHT_BRACKET, false},
    {"Enter", PC_ENTER, false},
    {"ControlLeft", PC_LEFT_CTRL, true},
    {"KeyA", PC_A, false},
    {"KeyS", PC_S, false},
    {"KeyD", PC_D, false},
    {"KeyF", PC_F, false},
    {"KeyG", PC_G, false},
    {"KeyH", PC_H, false},
    {"KeyJ", PC_J, false},
    {"KeyK", PC_K, false},
    {"KeyL", PC_L, false},
    {"Semicolon", PC_SEMICOLON, false},
    {"Quote", PC_QUOTE, false},
    {"Backquote", PC_BACKQUOTE, false},
    {"ShiftLeft", PC_LEFT_SHIFT, true},
    {"Backslash", PC_BACKSLASH, false},
    {"KeyZ", PC_Z, false},
    {"KeyX", PC_X, false},
    {"KeyC", PC_C, false},
    {"KeyV", PC_V, false},
    {"KeyB", PC_B, false},
    {"KeyN", PC_N, false},
    {"KeyM", PC_M, false},
    {"Comma", PC_COMMA, false},
    {"Period", PC_PERIOD, false},
    {"Slash", PC_SLASH, false},
    {"ShiftRight", PC_RIGHT_SHIFT, true},
    {"NumpadMultiply", PC_KP_MULTIPLY, false},
    {"AltLeft", PC_LEFT_ALT, true},
    {"Space", PC_SPACE, true},
    {"CapsLock", PC_CAPS_LOCK, false},
    {"F1", PC_F1, false},
    {"F2", PC_F2, false},
    {"F3", PC_F3, false},
    {"F4", PC_F4, false},
    {"F5", PC_F5, false},
    {"F6", PC_F6, false},
    {"F7", PC_F7, false},
    {"F8", PC_F8, false},
    {"F9", PC_F9, false},
    {"F10", PC_F10, false},
    {"NumLock", PC_NUM_LOCK, false},
    {"ScrollLock", PC_SCROLL_LOCK, false},
    {"Numpad7", PC_KP7, false},
    {"Numpad8", PC_KP8, true},
    {"Numpad9", PC_KP9, false},
    {"NumpadSubtract", PC_KP_MINUS, false},
    {"Numpad4", PC_KP4, true},
    {"Numpad5", PC_KP5, false},
    {"Numpad6", PC_KP6, true},
    {"NumpadAdd", PC_KP_PLUS, false},
    {"Numpad1", PC_KP1, false},
    {"Numpad2", PC_KP2, true},
    {"Numpad3", PC_KP3, false},
    {"Numpad0", PC_KP0, false},
    {"NumpadDecimal", PC_KP_PERIOD, false},
    {"NumpadEnter", PC_KP_ENTER, false},
    {"ControlRight", PC_RIGHT_CTRL, true},
    {"NumpadDivide", PC_KP_DIVIDE, false},
    {"AltRight", PC_RIGHT_ALT, true},
    {"Home", PC_HOME, false},
    {"ArrowUp", PC_UP, true},
    {"PageUp", PC_PAGE_UP, false},
    {"ArrowLeft", PC_LEFT, true},
    {"ArrowRight", PC_RIGHT, true},
    {"End", PC_END, false},
    {"ArrowDown", PC_DOWN, true},
    {"PageDown", PC_PAGE_DOWN, false},
    {"Insert", PC_INSERT, false},
    {"Delete", PC_DELETE, false},
};

struct WebKey {
    std::uint16_t key;  // (prefix << 8) | make code
    bool gameKey;       // one the game reads: the page keeps the browser's own action from it
};

// The key behind a KeyboardEvent.code, or nothing for a key the PC keyboard lacks.
std::optional<WebKey> webKeyForCode(std::string_view code);
// "Pause", which sends its whole sequence on the press (host/pause_key.h).
bool isPauseCode(std::string_view code);
