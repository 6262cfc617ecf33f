// The window host's settings, as the settings file and the command line give them: key and
// button bindings, volume, picture and focus behaviour. Plain data; the app fills it, the window
// host reads it (and turns the names into SDL's keys and buttons, warning of unknown ones).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/game_controls.h"
#include "host/window_hotkeys.h"

// A key or button name with where the settings file wrote it (line 0: a default).
struct BindingName {
    std::string text;
    int line = 0, column = 0;
};

using ControlBindings = std::array<std::vector<BindingName>, GAME_CONTROL_COUNT>;
using HotkeyBindings = std::array<std::vector<BindingName>, HOTKEY_COUNT>;

constexpr int DEFAULT_SCALE = 3;  // 960 x 720
constexpr int MAX_SCALE = 16;
constexpr int MAX_VOLUME = 100;

// How the window's pictures meet the display's refreshes (host/frame_chooser.h).
enum class Presentation { AUTO, VSYNC, EXACT };
inline constexpr std::array<std::string_view, 3> PRESENTATION_NAMES = {"auto", "vsync", "exact"};

// The presentation of a name in PRESENTATION_NAMES; false for any other.
constexpr bool presentationNamed(std::string_view name, Presentation& into) {
    for (std::size_t i = 0; i < PRESENTATION_NAMES.size(); ++i)
        if (PRESENTATION_NAMES[i] == name) {
            into = static_cast<Presentation>(i);
            return true;
        }
    return false;
}

struct WindowSettings {
    std::string source;  // the settings file as named, for warnings
    ControlBindings keys = defaultKeys();
    ControlBindings buttons = defaultButtons();
    HotkeyBindings hotkeys = defaultHotkeys();
    int volume = MAX_VOLUME;  // percent
    bool mute = false;
    int scale = DEFAULT_SCALE;  // window size in units of 320 x 240
    bool fullscreen = false;
    bool integerScaling = false;
    bool pauseWhenUnfocused = true;
    Presentation presentation = Presentation::AUTO;

    static ControlBindings defaultKeys() {
        ControlBindings keys;
        for (std::size_t c = 0; c < GAME_CONTROLS.size(); ++c)
            for (std::string_view key : GAME_CONTROLS[c].keys)
                if (!key.empty()) keys[c].push_back({std::string(key)});
        return keys;
    }
    static HotkeyBindings defaultHotkeys() {
        HotkeyBindings hotkeys;
        for (std::size_t h = 0; h < WINDOW_HOTKEYS.size(); ++h)
            hotkeys[h].push_back({std::string(WINDOW_HOTKEYS[h].key)});
        return hotkeys;
    }
    static ControlBindings defaultButtons() {
        ControlBindings buttons;
        for (std::size_t c = 0; c < GAME_CONTROLS.size(); ++c)
            buttons[c].push_back({std::string(GAME_CONTROLS[c].button)});
        return buttons;
    }
};
