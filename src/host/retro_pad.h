// The libretro RetroPad as the game's controls, laid out as the window host's controller
// defaults (game_controls.h) are on a pad: by position, not by the letters printed on it. SDL's
// "a" is the bottom face button, the RetroPad's B; SDL's "b" the right one, the RetroPad's A. So
// the D-pad is the cursor keys, B (bottom) Ctrl, A (right) Alt, Start Space, Select Esc.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/game_controls.h"

// RETRO_DEVICE_ID_JOYPAD_B .. RETRO_DEVICE_ID_JOYPAD_R3: the RetroPad's sixteen buttons, their
// ids as libretro numbers them (checked against libretro.h where the core includes it).
constexpr int RETRO_PAD_BUTTONS = 16;

// The RetroPad id of an SDL game-controller button name, by its place on the pad (-1: none).
constexpr int retroPadButtonOf(std::string_view sdlButton) {
    constexpr std::array<std::string_view, RETRO_PAD_BUTTONS> BY_ID = {
        "a",      "x",       "back",      "start",     "dpup",         "dpdown",
        "dpleft", "dpright", "b",         "y",         "leftshoulder", "rightshoulder",
        "",       "",        "leftstick", "rightstick"};  // L2 and R2 are axes in SDL
    for (int id = 0; id < RETRO_PAD_BUTTONS; ++id)
        if (!sdlButton.empty() && BY_ID[static_cast<std::size_t>(id)] == sdlButton) return id;
    return -1;
}

// The game control of each RetroPad button (-1: none), from the controls' default buttons.
constexpr std::array<std::int8_t, RETRO_PAD_BUTTONS> retroPadControls() {
    std::array<std::int8_t, RETRO_PAD_BUTTONS> controls{};
    controls.fill(-1);
    for (int control = 0; control < GAME_CONTROL_COUNT; ++control) {
        int id = retroPadButtonOf(GAME_CONTROLS[static_cast<std::size_t>(control)].button);
        if (id >= 0) controls[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(control);
    }
    return controls;
}

inline constexpr std::array<std::int8_t, RETRO_PAD_BUTTONS> RETRO_PAD_CONTROLS = retroPadControls();

// The PC key a RetroPad button sends (what the control's own key sends), 0 for none.
constexpr std::uint16_t retroPadCode(int id) {
    int control = RETRO_PAD_CONTROLS[static_cast<std::size_t>(id)];
    return control < 0 ? 0 : boundCode(control, 0);
}

// Calls `change(code, press)` for each button whose state differs between the two bitmasks
// (bit n = RetroPad id n), in id order.
template <typename Change>
void retroPadChanges(std::uint16_t before, std::uint16_t now, Change&& change) {
    for (int id = 0; id < RETRO_PAD_BUTTONS; ++id) {
        std::uint16_t bit = static_cast<std::uint16_t>(1u << id);
        std::uint16_t code = retroPadCode(id);
        if (code != 0 && (before & bit) != (now & bit)) change(code, (now & bit) != 0);
    }
}
