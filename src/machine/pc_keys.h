// The PC keyboard's keys, named once: each key's make code in scan-code set 1 as the keyboard
// controller passes it to port 60h (the release is the make code with bit 7 set), with the E0h
// prefix of the keys an 84-key keyboard did not have (the cursor block, right Ctrl and Alt,
// keypad Enter and /). Every table of keys takes its numbers from here: the game's own names
// (game/keyboard_state.h), the key script's spellings (machine/key_event.h), the game controls,
// and each host's keys (SDL's scan codes, the browser's KeyboardEvent.code, a libretro
// frontend's RETROK_ codes, the page's own buttons by their key-script names).
#pragma once

#include <array>
#include <cstdint>

constexpr std::uint8_t PC_PREFIX = 0xE0;  // the byte before the make code of an extended key

struct PcKey {
    std::uint8_t prefix;  // 0 or PC_PREFIX
    std::uint8_t make;    // the make code, below 80h
    // The key as the hosts carry it: (prefix << 8) | make code.
    constexpr std::uint16_t id() const { return static_cast<std::uint16_t>(prefix << 8 | make); }
};

inline constexpr PcKey PC_ESC{0, 0x01};
inline constexpr PcKey PC_1{0, 0x02};
inline constexpr PcKey PC_2{0, 0x03};
inline constexpr PcKey PC_3{0, 0x04};
inline constexpr PcKey PC_4{0, 0x05};
inline constexpr PcKey PC_5{0, 0x06};
inline constexpr PcKey PC_6{0, 0x07};
inline constexpr PcKey PC_7{0, 0x08};
inline constexpr PcKey PC_8{0, 0x09};
inline constexpr PcKey PC_9{0, 0x0A};
inline constexpr PcKey PC_0{0, 0x0B};
inline constexpr PcKey PC_MINUS{0, 0x0C};
inline constexpr PcKey PC_EQUALS{0, 0x0D};
inline constexpr PcKey PC_BACKSPACE{0, 0x0E};
inline constexpr PcKey PC_TAB{0, 0x0F};
inline constexpr PcKey PC_Q{0, 0x10};
inline constexpr PcKey PC_W{0, 0x11};
inline constexpr PcKey PC_E{0, 0x12};
inline constexpr PcKey PC_R{0, 0x13};
inline constexpr PcKey PC_T{0, 0x14};
inline constexpr PcKey PC_Y{0, 0x15};
inline constexpr PcKey PC_U{0, 0x16};
inline constexpr PcKey PC_I{0, 0x17};
inline constexpr PcKey PC_O{0, 0x18};
inline constexpr PcKey PC_P{0, 0x19};
inline constexpr PcKey PC_LEFT_BRACKET{0, 0x1A};
inline constexpr PcKey PC_RIGHT_BRACKET{0, 0x1B};
inline constexpr PcKey PC_ENTER{0, 0x1C};
inline constexpr PcKey PC_LEFT_CTRL{0, 0x1D};
inline constexpr PcKey PC_A{0, 0x1E};
inline constexpr PcKey PC_S{0, 0x1F};
inline constexpr PcKey PC_D{0, 0x20};
inline constexpr PcKey PC_F{0, 0x21};
inline constexpr PcKey PC_G{0, 0x22};
inline constexpr PcKey PC_H{0, 0x23};
inline constexpr PcKey PC_J{0, 0x24};
inline constexpr PcKey PC_K{0, 0x25};
inline constexpr PcKey PC_L{0, 0x26};
inline constexpr PcKey PC_SEMICOLON{0, 0x27};
inline constexpr PcKey PC_QUOTE{0, 0x28};
inline constexpr PcKey PC_BACKQUOTE{0, 0x29};
inline constexpr PcKey PC_LEFT_SHIFT{0, 0x2A};
inline constexpr PcKey PC_BACKSLASH{0, 0x2B};
inline constexpr PcKey PC_Z{0, 0x2C};
inline constexpr PcKey PC_X{0, 0x2D};
inline constexpr PcKey PC_C{0, 0x2E};
inline constexpr PcKey PC_V{0, 0x2F};
inline constexpr PcKey PC_B{0, 0x30};
inline constexpr PcKey PC_N{0, 0x31};
inline constexpr PcKey PC_M{0, 0x32};
inline constexpr PcKey PC_COMMA{0, 0x33};
inline constexpr PcKey PC_PERIOD{0, 0x34};
inline constexpr PcKey PC_SLASH{0, 0x35};
inline constexpr PcKey PC_RIGHT_SHIFT{0, 0x36};
inline constexpr PcKey PC_KP_MULTIPLY{0, 0x37};
inline constexpr PcKey PC_LEFT_ALT{0, 0x38};
inline constexpr PcKey PC_SPACE{0, 0x39};
inline constexpr PcKey PC_CAPS_LOCK{0, 0x3A};
inline constexpr PcKey PC_F1{0, 0x3B};
inline constexpr PcKey PC_F2{0, 0x3C};
inline constexpr PcKey PC_F3{0, 0x3D};
inline constexpr PcKey PC_F4{0, 0x3E};
inline constexpr PcKey PC_F5{0, 0x3F};
inline constexpr PcKey PC_F6{0, 0x40};
inline constexpr PcKey PC_F7{0, 0x41};
inline constexpr PcKey PC_F8{0, 0x42};
inline constexpr PcKey PC_F9{0, 0x43};
inline constexpr PcKey PC_F10{0, 0x44};
inline constexpr PcKey PC_NUM_LOCK{0, 0x45};
inline constexpr PcKey PC_SCROLL_LOCK{0, 0x46};
inline constexpr PcKey PC_KP7{0, 0x47};
inline constexpr PcKey PC_KP8{0, 0x48};
inline constexpr PcKey PC_KP9{0, 0x49};
inline constexpr PcKey PC_KP_MINUS{0, 0x4A};
inline constexpr PcKey PC_KP4{0, 0x4B};
inline constexpr PcKey PC_KP5{0, 0x4C};
inline constexpr PcKey PC_KP6{0, 0x4D};
inline constexpr PcKey PC_KP_PLUS{0, 0x4E};
inline constexpr PcKey PC_KP1{0, 0x4F};
inline constexpr PcKey PC_KP2{0, 0x50};
inline constexpr PcKey PC_KP3{0, 0x51};
inline constexpr PcKey PC_KP0{0, 0x52};
inline constexpr PcKey PC_KP_PERIOD{0, 0x53};
inline constexpr PcKey PC_OEM_102{0, 0x56};
inline constexpr PcKey PC_F11{0, 0x57};
inline constexpr PcKey PC_F12{0, 0x58};
inline constexpr PcKey PC_KP_ENTER{PC_PREFIX, 0x1C};
inline constexpr PcKey PC_RIGHT_CTRL{PC_PREFIX, 0x1D};
inline constexpr PcKey PC_KP_DIVIDE{PC_PREFIX, 0x35};
inline constexpr PcKey PC_RIGHT_ALT{PC_PREFIX, 0x38};
inline constexpr PcKey PC_HOME{PC_PREFIX, 0x47};
inline constexpr PcKey PC_UP{PC_PREFIX, 0x48};
inline constexpr PcKey PC_PAGE_UP{PC_PREFIX, 0x49};
inline constexpr PcKey PC_LEFT{PC_PREFIX, 0x4B};
inline constexpr PcKey PC_RIGHT{PC_PREFIX, 0x4D};
inline constexpr PcKey PC_END{PC_PREFIX, 0x4F};
inline constexpr PcKey PC_DOWN{PC_PREFIX, 0x50};
inline constexpr PcKey PC_PAGE_DOWN{PC_PREFIX, 0x51};
inline constexpr PcKey PC_INSERT{PC_PREFIX, 0x52};
inline constexpr PcKey PC_DELETE{PC_PREFIX, 0x53};

// The whole keyboard, in the order of its codes.
inline constexpr std::array<PcKey, 100> PC_KEYBOARD = {{
    PC_ESC,
    PC_1,
    PC_2,
    PC_3,
    PC_4,
    PC_5,
    PC_6,
    PC_7,
    PC_8,
    PC_9,
    PC_0,
    PC_MINUS,
    PC_EQUALS,
    PC_BACKSPACE,
    PC_TAB,
    PC_Q,
    PC_W,
    PC_E,
    PC_R,
    PC_T,
    PC_Y,
    PC_U,
    PC_I,
    PC_O,
    PC_P,
    PC_LEFT_BRACKET,
    PC_RIGHT_BRACKET,
    PC_ENTER,
    PC_LEFT_CTRL,
    PC_A,
    PC_S,
    PC_D,
    PC_F,
    PC_G,
    PC_H,
    PC_J,
    PC_K,
    PC_L,
    PC_SEMICOLON,
    PC_QUOTE,
    PC_BACKQUOTE,
    PC_LEFT_SHIFT,
    PC_BACKSLASH,
    PC_Z,
    PC_X,
    PC_C,
    PC_V,
    PC_B,
    PC_N,
    PC_M,
    PC_COMMA,
    PC_PERIOD,
    PC_SLASH,
    PC_RIGHT_SHIFT,
    PC_KP_MULTIPLY,
    PC_LEFT_ALT,
    PC_SPACE,
    PC_CAPS_LOCK,
    PC_F1,
    PC_F2,
    PC_F3,
    PC_F4,
    PC_F5,
    PC_F6,
    PC_F7,
    PC_F8,
    PC_F9,
    PC_F10,
    PC_NUM_LOCK,
    PC_SCROLL_LOCK,
    PC_KP7,
    PC_KP8,
    PC_KP9,
    PC_KP_MINUS,
    PC_KP4,
    PC_KP5,
    PC_KP6,
    PC_KP_PLUS,
    PC_KP1,
    PC_KP2,
    PC_KP3,
    PC_KP0,
    PC_KP_PERIOD,
    PC_OEM_102,
    PC_F11,
    PC_F12,
    PC_KP_ENTER,
    PC_RIGHT_CTRL,
    PC_KP_DIVIDE,
    PC_RIGHT_ALT,
    PC_HOME,
    PC_UP,
    PC_PAGE_UP,
    PC_LEFT,
    PC_RIGHT,
    PC_END,
    PC_DOWN,
    PC_PAGE_DOWN,
    PC_INSERT,
    PC_DELETE,
}};
