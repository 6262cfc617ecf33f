/*
 * Turns a libretro key number into a PC scan code by scanning a fixed table that pairs RETROK_
 * codes with the keys of machine/pc_keys.h. A row says only which key is meant; the bytes come
 * from the key's own id(). The table is constexpr and the lookup keeps no state, so calls may come
 * in any order.
 */
#include "host/retro_key_codes.h"

#include <libretro.h>

#include "machine/pc_keys.h"

namespace {

struct RetroKeyCode {
    // What the lookup compares. Each RETROK_ code has one row, so the order of the rows does not
    // change the result.
    unsigned retroKey;
    PcKey key;
};

// Each RETROK_ key a PC keyboard has, and that key (machine/pc_keys.h).
constexpr RetroKeyCode RETRO_KEY_CODES[] = {
    {RETROK_ESCAPE, PC_ESC},
    {RETROK_1, PC_1},
    {RETROK_2, PC_2},
    {RETROK_3, PC_3},
    {RETROK_4, PC_4},
    {RETROK_5, PC_5},
    {RETROK_6, PC_6},
    {RETROK_7, PC_7},
    {RETROK_8, PC_8},
    {RETROK_9, PC_9},
    {RETROK_0, PC_0},
    {RETROK_MINUS, PC_MINUS},
    {RETROK_EQUALS, PC_EQUALS},
    {RETROK_BACKSPACE, PC_BACKSPACE},
    {RETROK_TAB, PC_TAB},
    {RETROK_q, PC_Q},
    {RETROK_w, PC_W},
    {RETROK_e, PC_E},
    {RETROK_r, PC_R},
    {RETROK_t, PC_T},
    {RETROK_y, PC_Y},
    {RETROK_u, PC_U},
    {RETROK_i, PC_I},
    {RETROK_o, PC_O},
    {RETROK_p, PC_P},
    {RETROK_LEFTBRACKET, PC_LEFT_BRACKET},
    {RETROK_RIGHTBRACKET, PC_RIGHT_BRACKET},
    {RETROK_RETURN, PC_ENTER},
    {RETROK_LCTRL, PC_LEFT_CTRL},
    {RETROK_a, PC_A},
    {RETROK_s, PC_S},
    {RETROK_d, PC_D},
    {RETROK_f, PC_F},
    {RETROK_g, PC_G},
    {RETROK_h, PC_H},
    {RETROK_j, PC_J},
    {RETROK_k, PC_K},
    {RETROK_l, PC_L},
    {RETROK_SEMICOLON, PC_SEMICOLON},
    {RETROK_QUOTE, PC_QUOTE},
    {RETROK_BACKQUOTE, PC_BACKQUOTE},
    {RETROK_LSHIFT, PC_LEFT_SHIFT},
    {RETROK_BACKSLASH, PC_BACKSLASH},
    {RETROK_z, PC_Z},
    {RETROK_x, PC_X},
    {RETROK_c, PC_C},
    {RETROK_v, PC_V},
    {RETROK_b, PC_B},
    {RETROK_n, PC_N},
    {RETROK_m, PC_M},
    {RETROK_COMMA, PC_COMMA},
    {RETROK_PERIOD, PC_PERIOD},
    {RETROK_SLASH, PC_SLASH},
    {RETROK_RSHIFT, PC_RIGHT_SHIFT},
    {RETROK_KP_MULTIPLY, PC_KP_MULTIPLY},
    {RETROK_LALT, PC_LEFT_ALT},
    {RETROK_SPACE, PC_SPACE},
    {RETROK_CAPSLOCK, PC_CAPS_LOCK},
    {RETROK_F1, PC_F1},
    {RETROK_F2, PC_F2},
    {RETROK_F3, PC_F3},
    {RETROK_F4, PC_F4},
    {RETROK_F5, PC_F5},
    {RETROK_F6, PC_F6},
    {RETROK_F7, PC_F7},
    {RETROK_F8, PC_F8},
    {RETROK_F9, PC_F9},
    {RETROK_F10, PC_F10},
    {RETROK_NUMLOCK, PC_NUM_LOCK},
    {RETROK_SCROLLOCK, PC_SCROLL_LOCK},
    {RETROK_KP7, PC_KP7},
    {RETROK_KP8, PC_KP8},
    {RETROK_KP9, PC_KP9},
    {RETROK_KP_MINUS, PC_KP_MINUS},
    {RETROK_KP4, PC_KP4},
    {RETROK_KP5, PC_KP5},
    {RETROK_KP6, PC_KP6},
    {RETROK_KP_PLUS, PC_KP_PLUS},
    {RETROK_KP1, PC_KP1},
    {RETROK_KP2, PC_KP2},
    {RETROK_KP3, PC_KP3},
    {RETROK_KP0, PC_KP0},
    {RETROK_KP_PERIOD, PC_KP_PERIOD},
    {RETROK_OEM_102, PC_OEM_102},
    {RETROK_F11, PC_F11},
    {RETROK_F12, PC_F12},
    {RETROK_KP_ENTER, PC_KP_ENTER},
    {RETROK_RCTRL, PC_RIGHT_CTRL},
    {RETROK_KP_DIVIDE, PC_KP_DIVIDE},
    {RETROK_RALT, PC_RIGHT_ALT},
    {RETROK_HOME, PC_HOME},
    {RETROK_UP, PC_UP},
    {RETROK_PAGEUP, PC_PAGE_UP},
    {RETROK_LEFT, PC_LEFT},
    {RETROK_RIGHT, PC_RIGHT},
    {RETROK_END, PC_END},
    {RETROK_DOWN, PC_DOWN},
    {RETROK_PAGEDOWN, PC_PAGE_DOWN},
    {RETROK_INSERT, PC_INSERT},
    {RETROK_DELETE, PC_DELETE},
};

}  // namespace

// The result is packed in 16 bits: prefix E0h with make code 1Dh is (E0h << 8) | 1Dh = E01Dh, and
// a key without a prefix has a zero high byte.
std::uint16_t pcKeyOfRetroKey(unsigned retroKey) {
    // The rows are not in order of their RETROK_ values, so a binary search would miss keys.
    for (const RetroKeyCode& entry : RETRO_KEY_CODES)
        if (entry.retroKey == retroKey) return entry.key.id();
    // Pause has no row and ends here too, since its sequence does not fit one prefix and one make
    // code; it has to be sent apart from this lookup. Zero cannot be taken for a key, as set 1
    // make codes start at 01h.
    return 0;
}
