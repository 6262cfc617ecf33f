/*
 * Puts the settings into words: values for the default file, needs for the warnings, and the
 * paragraph for --help. settingText and settingNeeds switch on a row's kind, which decides which
 * of its member pointers may be followed. settingsHelp joins the control, hotkey and SETTINGS
 * tables into one long line and wraps it only at the end.
 */
#include "app/settings_table.h"

#include <vector>

#include "app/settings_file.h"

namespace {

std::string quoted(std::string_view word) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + string&&.
    std::string text = "\"";
    text += word;
    text += '"';
    return text;
}

// `text` broken at spaces into lines of at most `width` characters, each ending in a newline.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        // The 1 is the space between: at width 10, "abcd" and "efghi" fill a line exactly. A word
        // longer than the width is not cut but gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return line.empty() ? out : out + line + "\n";
}

}  // namespace

std::string listed(const std::vector<std::string>& words, const char* last) {
    std::string text;
    // The first word is tested before the last, so a single word gets no separator. Two give "a or
    // b", three "a, b or c", none an empty text.
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

std::string settingText(const SettingInfo& setting, const WindowSettings& settings) {
    switch (setting.kind) {
        case SettingKind::FLAG:
            return settings.*setting.flag ? "true" : "false";
        case SettingKind::NUMBER:
            return std::to_string(settings.*setting.number);
        case SettingKind::PRESENTATION:
            // The enum's value is the index, so PRESENTATION_NAMES must keep the order of
            // Presentation.
            return quoted(
                PRESENTATION_NAMES[static_cast<std::size_t>(settings.*setting.presentation)]);
    }
    return {};
}

std::string settingNeeds(const SettingInfo& setting) {
    switch (setting.kind) {
        case SettingKind::FLAG:
            return "true or false";
        case SettingKind::NUMBER:
            return "a whole number from " + std::to_string(setting.low) + " to " +
                   std::to_string(setting.high);
        case SettingKind::PRESENTATION: {
            std::vector<std::string> names;
            for (std::string_view name : PRESENTATION_NAMES)
                names.push_back(quoted(name));
            return listed(names);
        }
    }
    return {};
}

std::string settingsHelp() {
    std::vector<std::string> controls;
    for (const GameControlInfo& control : GAME_CONTROLS)
        controls.emplace_back(control.name);
    std::vector<std::string> hotkeys, hotkeyKeys;
    for (const WindowHotkeyInfo& hotkey : WINDOW_HOTKEYS) {
        hotkeys.emplace_back(hotkey.name);
        hotkeyKeys.emplace_back(hotkey.key);
    }
    std::string text =
        "Settings (window only, never read by --headless): from --config FILE, else "
        "$XDG_CONFIG_HOME/quorven/quorven.toml (~/.config/quorven/quorven.toml), a regular file "
        "of at most " +
        std::to_string(SETTINGS_MAX_BYTES >> 20) +
        " MiB; the command line wins over them. [keys] and [buttons]: the keys and buttons of each "
        "control (" +
        listed(controls, " and ") + "); [hotkeys]: the window's keys for " +
        listed(hotkeys, " and ") + " (default " + listed(hotkeyKeys, ", ") + ")";
    std::string_view table;
    for (const SettingInfo& setting : SETTINGS) {
        // `table` starts empty, so the first row opens with "; [audio] "; rows of the same table
        // follow after commas.
        text += setting.table != table ? "; [" + std::string(setting.table) + "] " : ", ";
        table = setting.table;
        text += setting.name;
        text += " (";
        if (!setting.help.empty()) text += std::string(setting.help) + "; ";
        // A fresh WindowSettings gives the built-in default, whatever a settings file says.
        text += "default " + settingText(setting, WindowSettings{}) + ")";
    }
    text += ". A faulty line is a warning and that setting's default.";
    // Wrapped last, when all the words are in; the width of 79 does not count the newline.
    return wrapped(text, 79);
}
