// The settings' key and button names turned into SDL's keys and controller buttons. Names are
// matched as SDL spells them (SDL_GetScancodeName, SDL_GameControllerGetStringForButton), in
// any case. A control with a name SDL does not know keeps its default keys; a key or button
// named for two controls stays with the one written first.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/window_settings.h"

constexpr std::int8_t NO_CONTROL = -1;

struct SdlBindings {
    std::array<std::int8_t, SDL_NUM_SCANCODES> keyControl;             // GameControl or NO_CONTROL
    std::array<std::int8_t, SDL_CONTROLLER_BUTTON_MAX> buttonControl;  // the same
};

// Resolves the names; each fault becomes one warning "FILE:LINE:COLUMN: ..." in `warnings`.
SdlBindings resolveBindings(const WindowSettings& settings, std::vector<std::string>& warnings);

// Keys the window keeps for itself while they are bound to no control.
bool isWindowKey(SDL_Scancode key);
