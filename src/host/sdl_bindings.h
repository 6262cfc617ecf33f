// The settings' key and button names turned into SDL's keys and controller buttons. Names are
// matched as SDL spells them (SDL_GetScancodeName, SDL_GameControllerGetStringForButton), in
// any case. A control with a name SDL does not know keeps its default keys; a key or button
// named for two controls stays with the one written first. The window's hotkeys take keyboard
// keys the same way, alongside the controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/window_settings.h"

constexpr std::int8_t NO_CONTROL = -1;
constexpr std::int8_t NO_HOTKEY = -1;

// SDL_NUM_SCANCODES and SDL_CONTROLLER_BUTTON_MAX, so that this header needs no SDL (checked
// where SDL is at hand).
constexpr int SDL_KEY_COUNT = 512;
constexpr int SDL_BUTTON_COUNT = 21;

struct SdlBindings {
    std::array<std::int8_t, SDL_KEY_COUNT> keyControl;        // GameControl or NO_CONTROL
    std::array<std::int8_t, SDL_KEY_COUNT> keyHotkey;         // WindowHotkey or NO_HOTKEY
    std::array<std::int8_t, SDL_BUTTON_COUNT> buttonControl;  // the same
};

// Resolves the names; each fault becomes one warning "FILE:LINE:COLUMN: ..." in `warnings`.
SdlBindings resolveBindings(const WindowSettings& settings, std::vector<std::string>& warnings);

// Keys the window keeps for itself while they are bound to no control.
bool isWindowKey(int sdlScancode);
