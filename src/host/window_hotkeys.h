// The window's own keys that the settings file can bind ([hotkeys]): a quick state saved and
// loaded, and the rewind while held. Like the game controls, each has the keyboard keys the
// settings name (as SDL spells them) or its default; a key a game control has stays the
// control's. The window acts on them itself: they never reach the PC.
#pragma once

#include <array>
#include <string_view>

enum WindowHotkey : int { HOTKEY_SAVE_STATE, HOTKEY_LOAD_STATE, HOTKEY_REWIND, HOTKEY_COUNT };

struct WindowHotkeyInfo {
    std::string_view name;  // as in the settings file
    std::string_view what;  // what it does, for the written settings file
    std::string_view key;   // its default key, as SDL names it
};

inline constexpr std::array<WindowHotkeyInfo, HOTKEY_COUNT> WINDOW_HOTKEYS = {{
    {"save_state", "save the quick state", "F2"},
    {"load_state", "go back to the quick state", "F4"},
    {"rewind", "go back in the game while held", "Backspace"},
}};
