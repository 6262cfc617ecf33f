// The game's controls as a player binds them: each is one PC key the game reads, reached from
// any keyboard keys and controller buttons the settings name. A key bound to a control sends
// that control's scan code (its own code where the control owns it, so that the default keys
// send exactly what a PC keyboard sends); a key bound to none sends no control's code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/pc_keys.h"

enum GameControl : int {
    CONTROL_UP,
    CONTROL_DOWN,
    CONTROL_LEFT,
    CONTROL_RIGHT,
    CONTROL_FIRE,
    CONTROL_POWER_UP,
    CONTROL_PAUSE,
    CONTROL_QUIT,
    GAME_CONTROL_COUNT
};

struct GameControlInfo {
    std::string_view name;               // as in the settings file
    std::string_view what;               // what it does, for the written settings file
    std::array<std::uint16_t, 2> codes;  // (prefix << 8) | make code: the first is what a key sends
    std::array<std::string_view, 2> keys;  // default keys, as SDL names them ("" = none)
    std::string_view button;               // default controller button, as SDL names it
};

inline constexpr std::array<GameControlInfo, GAME_CONTROL_COUNT> GAME_CONTROLS = {{
    {"up", "steer up", {PC_UP.id(), PC_KP8.id()}, {"Up", "Keypad 8"}, "dpup"},
    {"down", "steer down", {PC_DOWN.id(), PC_KP2.id()}, {"Down", "Keypad 2"}, "dpdown"},
    {"left", "steer left", {PC_LEFT.id(), PC_KP4.id()}, {"Left", "Keypad 4"}, "dpleft"},
    {"right", "steer right", {PC_RIGHT.id(), PC_KP6.id()}, {"Right", "Keypad 6"}, "dpright"},
    {"fire",
     "start a game; fire while held",
     {PC_LEFT_CTRL.id(), PC_RIGHT_CTRL.id()},
     {"Left Ctrl", "Right Ctrl"},
     "a"},
    {"power_up",
     "activate the highlighted power-up",
     {PC_LEFT_ALT.id(), PC_RIGHT_ALT.id()},
     {"Left Alt", "Right Alt"},
     "b"},
    {"pause",
     "pause while held; leave the game-over screen",
     {PC_SPACE.id(), PC_SPACE.id()},
     {"Space", ""},
     "start"},
    {"quit", "quit", {PC_ESC.id(), PC_ESC.id()}, {"Escape", ""}, "back"},
}};

// The code a key whose own code is `own` (0 when it has none) sends when bound to `control`.
constexpr std::uint16_t boundCode(int control, std::uint16_t own) {
    const GameControlInfo& info = GAME_CONTROLS[static_cast<std::size_t>(control)];
    return own == info.codes[1] ? own : info.codes[0];
}

// Whether `code` is one a control sends: such a code comes only from the control's keys.
constexpr bool isControlCode(std::uint16_t code) {
    for (const GameControlInfo& info : GAME_CONTROLS)
        if (code == info.codes[0] || code == info.codes[1]) return true;
    return false;
}
