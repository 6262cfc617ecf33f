// Browser keys: KeyboardEvent.code names the physical key whatever the keyboard layout, as SDL's
// scan codes do, so each code becomes the same PC scan-code set-1 bytes the window host sends for
// that key (E0 prefix for the cursor block, right Ctrl and right Alt).
#pragma once

#include <optional>
#include <string_view>

#include "machine/key_event.h"

struct WebKey {
    std::uint16_t key;  // (prefix << 8) | make code
    bool gameKey;       // one the game reads: the page keeps the browser's own action from it
};

// The key behind a KeyboardEvent.code, or nothing for a key the PC keyboard lacks.
std::optional<WebKey> webKeyForCode(std::string_view code);
// "Pause" sends its whole E1 sequence on the press and nothing on the release.
bool isPauseCode(std::string_view code);
// The six bytes of the Pause key as one raw event.
KeyEvent pauseKeyEvent();
