// The bytes a PC keyboard sends for each key a libretro frontend reports (its RETROK_ codes):
// scan-code set 1, with the E0 prefix for the cursor block, the right Ctrl and Alt, keypad Enter
// and keypad /, as the window host sends them for the same keys. The Pause key is the whole
// sequence of pause_key.h, sent on its press.
#pragma once

#include <cstdint>

// (prefix << 8) | make code for a RETROK_ code, or 0 for a key a PC keyboard does not have.
std::uint16_t pcKeyOfRetroKey(unsigned retroKey);
