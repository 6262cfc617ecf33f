// The settings file's plain settings, one row each: the table and name it has in the file, its
// kind and range, the field of WindowSettings it sets (whose initialiser is its default), the
// comment --write-config writes above it and the words --help gives it. The reader, the default
// file, --help and the test that holds the README and the manual to the settings all go by this
// table; the per-control [keys] and [buttons] go by GAME_CONTROLS, [hotkeys] by WINDOW_HOTKEYS.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/window_settings.h"

enum class SettingKind { FLAG, NUMBER, PRESENTATION };

struct SettingInfo {
    std::string_view table;  // the file's table: "audio" or "window"
    std::string_view name;
    SettingKind kind;
    bool WindowSettings::*flag = nullptr;                  // FLAG
    int WindowSettings::*number = nullptr;                 // NUMBER, from low to high
    Presentation WindowSettings::*presentation = nullptr;  // PRESENTATION
    int low = 0, high = 0;
    std::string_view comment;  // for the default file, its lines apart by '\n'
    std::string_view help;     // for --help, in brackets after the name (may be empty)
};

constexpr SettingInfo flagSetting(std::string_view table, std::string_view name,
                                  bool WindowSettings::*field, std::string_view comment,
                                  std::string_view help = {}) {
    return {table, name, SettingKind::FLAG, field, nullptr, nullptr, 0, 0, comment, help};
}
constexpr SettingInfo numberSetting(std::string_view table, std::string_view name,
                                    int WindowSettings::*field, int low, int high,
                                    std::string_view comment, std::string_view help) {
    return {table, name, SettingKind::NUMBER, nullptr, field, nullptr, low, high, comment, help};
}

inline constexpr std::array<SettingInfo, 7> SETTINGS = {{
    numberSetting("audio", "volume", &WindowSettings::volume, 0, MAX_VOLUME,
                  "The sound's volume, 0 to 100 (%); a --wav capture keeps the chip's own level.\n"
                  "F9 and F10 step it by 10 while playing.",
                  "0-100"),
    flagSetting("audio", "mute", &WindowSettings::mute,
                "true: no sound. F8 switches it while playing."),
    numberSetting("window", "scale", &WindowSettings::scale, 1, MAX_SCALE,
                  "The window's size: 1 to 16 times 320 x 240, never larger than the desktop.\n"
                  "--scale N wins over it; the window's last size and place are kept between runs.",
                  "1-16"),
    flagSetting("window", "fullscreen", &WindowSettings::fullscreen,
                "true: start in fullscreen (as --fullscreen does). F11 switches it."),
    flagSetting("window", "integer_scaling", &WindowSettings::integerScaling,
                "true: every game pixel the same whole block of screen pixels (5 x 6 where the\n"
                "window holds 1600 x 1200, else square); false: the crisp 4:3 fit of any size.",
                "whole blocks per game pixel"),
    flagSetting("window", "pause_when_unfocused", &WindowSettings::pauseWhenUnfocused,
                "true: the game stands still while another window has the focus.",
                "the game stands still while the window has no focus"),
    {"window", "presentation", SettingKind::PRESENTATION, nullptr, nullptr,
     &WindowSettings::presentation, 0, 0,
     "How the pictures meet the display's refreshes (the game runs at 70.086 Hz in every\n"
     "mode): \"exact\" shows every retrace, right for a 70 Hz or variable-refresh display;\n"
     "\"vsync\" shows the newest picture at each refresh, those that cannot be shown\n"
     "spread evenly (one in seven on 60 Hz); \"auto\" is exact at 70 Hz, else vsync.\n"
     "--presentation MODE wins over it.",
     "auto, vsync or exact, as --presentation"},
}};

// The tables of the file in order: the controls' two, the hotkeys', then those of SETTINGS.
inline constexpr std::array<std::string_view, 5> SETTINGS_TABLES = {"keys", "buttons", "hotkeys",
                                                                    "audio", "window"};

// `words` joined as "a, b or c" (or another last word).
std::string listed(const std::vector<std::string>& words, const char* last = " or ");
// The setting's value in `settings` as the file writes it: 100, false, "auto".
std::string settingText(const SettingInfo& setting, const WindowSettings& settings);
// What a value of the setting must be, for a warning: "true or false", "a whole number from 0 to
// 100", "\"auto\", \"vsync\" or \"exact\"".
std::string settingNeeds(const SettingInfo& setting);
// The settings paragraph of --help, wrapped to 80 columns.
std::string settingsHelp();
