/*
 * Turns a TOML text into WindowSettings and writes the commented default file. loadSettings picks
 * the path, reads the text and passes it to readSettings, which parses it and lets a Reader walk
 * the root, its tables and their values. Good values go straight over what `settings` held; faults
 * become warnings, sorted by position at the end. In the other direction, writeDefaultSettings
 * writes the text of defaultSettingsText, built from the same control, hotkey and SETTINGS tables
 * that the Reader checks against.
 */
#include "app/settings_file.h"

#include <sys/stat.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/output_file.h"
#include "app/own_files.h"
#include "app/settings_table.h"
#include "app/whole_file.h"
#include "host/printable_text.h"

namespace {

// Ends in a colon and a space, so a warning's text can follow directly, as in "my.toml:3:8: ".
std::string position(const std::string& source, const toml::source_region& region) {
    return printablePath(source) + ":" + std::to_string(region.begin.line) + ":" +
           std::to_string(region.begin.column) + ": ";
}

struct Warning {
    toml::source_position at;
    std::string text;
};

// One pass over a parsed file. `source` and `settings` are references, so a Reader must not
// outlive the objects it was given.
struct Reader {
    const std::string& source;
    WindowSettings& settings;
    std::vector<Warning> warnings;  // in the order of the file once sorted (tables come sorted)

    void warn(const toml::source_region& where, const std::string& text) {
        warnings.push_back({where.begin, position(source, where) + text});
    }

    // A list of names; on any fault the control keeps its default.
    void names(const std::string& table, const toml::key& key, const toml::node& node,
               std::vector<BindingName>& into) {
        const toml::array* list = node.as_array();
        // Names gather here first, so a list with a fault in its third entry does not leave two
        // names behind: `into` is replaced whole or not at all. An empty list is valid and leaves
        // the control with no names.
        std::vector<BindingName> read;
        bool ok = list != nullptr;
        if (ok) {
            for (const toml::node& item : *list) {
                const std::string* text =
                    item.is<std::string>() ? &item.as_string()->get() : nullptr;
                if (!text) {
                    ok = false;
                    break;
                }
                // Only the type is checked here, not whether such a key or button exists. The line
                // and column travel with the name, so it can still be traced to its place in the
                // file.
                read.push_back({*text, static_cast<int>(item.source().begin.line),
                                static_cast<int>(item.source().begin.column)});
            }
        }
        if (!ok) {
            warn(node.source(), table + "." + printable(key.str()) +
                                    " needs a list of names in quotes, such as [\"Left Ctrl\"]: "
                                    "it keeps its default");
            return;
        }
        into = std::move(read);
    }

    // The bindings of a table whose keys are the names of `owners` (the controls, the hotkeys).
    template <std::size_t N, typename Info>
    void bindings(const std::string& table, const toml::table& values,
                  const std::array<Info, N>& owners, const char* kinds,
                  std::array<std::vector<BindingName>, N>& into) {
        for (auto&& [key, node] : values) {
            // The index found in `owners` is also the slot in `into`, which is why both arrays
            // have the same N. Reaching the size means that no owner has this name.
            std::size_t owner = 0;
            while (owner < owners.size() && owners[owner].name != key.str())
                ++owner;
            if (owner == owners.size()) {
                std::vector<std::string> names;
                for (const Info& info : owners)
                    names.emplace_back(info.name);
                warn(key.source(), "unknown setting \"" + table + "." + printable(key.str()) +
                                       "\" (the " + kinds + " are " + listed(names, " and ") + ")");
                continue;
            }
            names(table, key, node, into[owner]);
        }
    }

    // One setting of SETTINGS; a value of the wrong kind or out of range keeps the default.
    void plain(const SettingInfo& setting, const toml::node& node) {
        bool taken = false;
        if (setting.kind == SettingKind::FLAG) {
            // value_exact converts nothing: 1 is not accepted for true here, nor 50.0 for a whole
            // number below.
            std::optional<bool> value = node.value_exact<bool>();
            if (value) settings.*setting.flag = *value;
            taken = value.has_value();
        } else if (setting.kind == SettingKind::NUMBER) {
            std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
            // The range, both ends included, is tested on the 64-bit value before the cast to int;
            // otherwise 4294967346 would narrow to 50 and pass as a volume.
            taken = value && *value >= setting.low && *value <= setting.high;
            if (taken) settings.*setting.number = static_cast<int>(*value);
        } else {
            std::optional<std::string> name = node.value_exact<std::string>();
            taken = name && presentationNamed(*name, settings.*setting.presentation);
        }
        if (!taken)
            warn(node.source(), std::string(setting.table) + "." + std::string(setting.name) +
                                    " needs " + settingNeeds(setting) + ": it keeps its default");
    }

    void plainTable(std::string_view table, const toml::table& values) {
        for (auto&& [key, node] : values) {
            const SettingInfo* found = nullptr;
            // Table and name must both match, so `volume` under [window] is unknown although
            // [audio] has it.
            for (const SettingInfo& setting : SETTINGS)
                if (setting.table == table && setting.name == key.str()) found = &setting;
            if (found)
                plain(*found, node);
            else
                warn(key.source(),
                     "unknown setting \"" + std::string(table) + "." + printable(key.str()) + "\"");
        }
    }

    void file(const toml::table& root) {
        for (auto&& [key, node] : root) {
            const toml::table* values = node.as_table();
            bool known = std::find(SETTINGS_TABLES.begin(), SETTINGS_TABLES.end(), key.str()) !=
                         SETTINGS_TABLES.end();
            // Tested before the value's type, so a stray `colour = 1` at the top is called unknown
            // instead of being told to become a table.
            if (!known) {
                std::vector<std::string> tables;
                for (std::string_view table : SETTINGS_TABLES)
                    tables.push_back("[" + std::string(table) + "]");
                warn(key.source(), "unknown setting \"" + printable(key.str()) +
                                       "\" (the tables are " + listed(tables, " and ") + ")");
                continue;
            }
            // A known name given a plain value, such as `audio = 5`. Only this entry is skipped;
            // the other tables are still read.
            if (!values) {
                warn(node.source(),
                     printable(key.str()) + " needs to be a table, [" + printable(key.str()) + "]");
                continue;
            }
            // Keys and buttons are looked up by the same control names and differ only in the
            // array they fill.
            if (key == "keys")
                bindings("keys", *values, GAME_CONTROLS, "controls", settings.keys);
            else if (key == "buttons")
                bindings("buttons", *values, GAME_CONTROLS, "controls", settings.buttons);
            else if (key == "hotkeys")
                bindings("hotkeys", *values, WINDOW_HOTKEYS, "hotkeys", settings.hotkeys);
            else
                plainTable(key.str(), *values);
        }
    }
};

// `comment`'s lines, each after "# ".
std::string commented(std::string_view comment) {
    std::string text;
    std::size_t at = 0;
    // `<=` lets the last piece through, and makes an empty comment one bare "# " line. For "a\nb"
    // the pieces start at 0 and 2; then `at` is 4, past the size of 3, and the loop ends.
    while (at <= comment.size()) {
        std::size_t end = std::min(comment.find('\n', at), comment.size());
        text += "# " + std::string(comment.substr(at, end - at)) + "\n";
        at = end + 1;
    }
    return text;
}

}  // namespace

void readSettings(const std::string& text, const std::string& source, WindowSettings& settings,
                  std::vector<std::string>& warnings) {
    // Set before parsing, so the source is known even when the text turns out not to be TOML.
    settings.source = source;
    toml::table root;
    try {
        // Nothing reaches `settings` until the whole text has parsed, so a syntax error on the
        // last line leaves every value as the caller gave it.
        root = toml::parse(text, source);
    } catch (const toml::parse_error& error) {
        warnings.push_back(position(source, error.source()) + "not a settings file (" +
                           printable(error.description(), PRINTABLE_PATH_LIMIT) +
                           "): every setting keeps its default");
        return;
    }
    Reader reader{source, settings, {}};
    reader.file(root);
    // The walk follows the order of toml++'s tables, which is by key and not by line; sorting
    // restores the order of the file. Being stable, it keeps warnings at one position in the order
    // they were found.
    std::stable_sort(reader.warnings.begin(), reader.warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.at < b.at; });
    for (Warning& warning : reader.warnings)
        warnings.push_back(std::move(warning.text));
}

std::string defaultSettingsText() {
    // The field initialisers of WindowSettings are the source of the defaults, so a changed
    // initialiser shows up in this text by itself.
    const WindowSettings defaults;
    std::string text =
        "# Quorven's settings, each at its default: change a value, or delete its line to go back\n"
        "# to the default. Options on the command line win over this file.\n"
        "\n"
        "[keys]\n"
        "# The keyboard keys of each game control, named as SDL spells them (\"Left Ctrl\", "
        "\"Z\",\n"
        "# \"Keypad 8\", \"Return\", \"Left Shift\", ...; in any case). A control named here has "
        "only\n"
        "# the keys listed; a key bound to no control sends nothing to the game. F8 to F12 are "
        "the\n"
        "# window's own keys while no control has them.\n";
    // Two names give ["Left", "Right"], none gives []. Names go between the quotes as they are,
    // without escaping.
    auto list = [](const std::vector<BindingName>& names) {
        std::string out = "[";
        for (std::size_t i = 0; i < names.size(); ++i)
            out += (i ? ", \"" : "\"") + names[i].text + "\"";
        return out + "]";
    };
    auto line = [](std::string setting, std::string_view comment) {
        // Pads to 40 characters so that the comments line up. The size + 1 keeps a space after a
        // longer setting: 30 characters become 40, 45 become 46.
        setting.resize(std::max<std::size_t>(setting.size() + 1, 40), ' ');
        return setting + "# " + std::string(comment) + "\n";
    };
    for (std::size_t c = 0; c < GAME_CONTROLS.size(); ++c)
        text += line(std::string(GAME_CONTROLS[c].name) + " = " + list(defaults.keys[c]),
                     GAME_CONTROLS[c].what);
    text +=
        "\n"
        "[buttons]\n"
        "# The same controls on game controllers, as SDL names the buttons: a, b, x, y, back,\n"
        "# guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, "
        "dpleft,\n"
        "# dpright, misc1, paddle1 to paddle4, touchpad. The left stick always steers.\n";
    for (std::size_t c = 0; c < GAME_CONTROLS.size(); ++c)
        text += line(std::string(GAME_CONTROLS[c].name) + " = " + list(defaults.buttons[c]),
                     GAME_CONTROLS[c].what);
    text +=
        "\n"
        "[hotkeys]\n"
        "# The window's own keys for the quick state and the rewind, named as in [keys]. They\n"
        "# never reach the game; a key that a control has stays the control's.\n";
    for (std::size_t h = 0; h < WINDOW_HOTKEYS.size(); ++h)
        text += line(std::string(WINDOW_HOTKEYS[h].name) + " = " + list(defaults.hotkeys[h]),
                     WINDOW_HOTKEYS[h].what);
    // Empty at first, so the first row also gets its header. Rows of one table must stand together
    // in SETTINGS: a table met again later would get a second header, which TOML does not allow.
    std::string_view table;
    for (const SettingInfo& setting : SETTINGS) {
        if (setting.table != table) text += "\n[" + std::string(setting.table) + "]\n";
        table = setting.table;
        text += commented(setting.comment) + std::string(setting.name) + " = " +
                settingText(setting, defaults) + "\n";
    }
    return text;
}

bool loadSettings(const std::string& named, WindowSettings& settings,
                  std::vector<std::string>& warnings, std::string& error) {
    std::string path = named.empty() ? defaultSettingsPath() : named;
    // With no default place to look in, the settings stay as they came and that counts as success.
    if (path.empty()) return true;
    std::string text;
    FileFault fault;
    if (!readRegularFile(path, SETTINGS_MAX_BYTES, text, fault)) {
        // Nothing in the default place is every default; a file named and not there is a fault.
        std::string why = printablePath(path) + ": cannot read the settings file: " + fault.reason;
        if (!named.empty()) {
            error = why;
            return false;
        }
        // A missing default file is the ordinary case and stays silent; any other fault there is
        // worth a warning but does not stop the run.
        if (fault.error != ENOENT) warnings.push_back(why + ": every setting keeps its default");
        return true;
    }
    readSettings(text, path, settings, warnings);
    return true;
}

bool writeDefaultSettings(const std::string& named, std::string& written, std::string& error) {
    // Filled in before the checks, so the caller has the path even when the result is false.
    written = named.empty() ? defaultSettingsPath() : named;
    if (written.empty()) {
        error = "no place for the settings file (HOME is not set): name one with --config FILE";
        return false;
    }
    struct stat status;
    // lstat looks at the name itself, so a symbolic link counts as being there even when its
    // target does not exist.
    if (::lstat(written.c_str(), &status) == 0) {
        error = printablePath(written) + " is there already: it is left as it is";
        return false;
    }
    std::filesystem::path target(written);
    std::error_code made;
    // A bare file name has no parent and needs no folder. The error_code form does not throw on a
    // file system error, and `made` is not examined: control goes on to openOutput either way.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), made);
    OutputFile out;
    if (!openOutput(out, written, error)) return false;
    writeOutput(out, defaultSettingsText());
    // The result of the whole write is the result of this commit.
    return commitOutput(out, error);
}
