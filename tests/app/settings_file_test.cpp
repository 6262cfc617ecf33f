// The settings file: what each line sets, the one warning each fault gives (with the file, line
// and column) and the default it leaves, and the file --write-config writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings_file.h"
#include "app/settings_table.h"
#include "support/run_binary.h"

namespace {

// The settings after one reading, with the warnings it gave in the order they came. settings
// starts out holding the defaults, so a value that the text leaves alone can be checked against
// them.
struct Read {
    WindowSettings settings;
    std::vector<std::string> warnings;
};

// Hands the text straight to readSettings, with no file on disk. "my.toml" is only the name that
// the warnings begin with.
Read read(const std::string& text) {
    Read r;
    readSettings(text, "my.toml", r.settings, r.warnings);
    return r;
}

// Strips the bindings down to their text. A BindingName also holds the line and column it was read
// from, which would get in the way when a list read from a file is compared with a default one.
std::vector<std::string> names(const std::vector<BindingName>& list) {
    std::vector<std::string> out;
    for (const BindingName& name : list)
        out.push_back(name.text);
    return out;
}

}  // namespace

TEST(SettingsFile, EverySettingIsRead) {
    Read r = read(
        "[keys]\nfire = [\"Z\", \"Return\"]\nquit = []\n"
        "[buttons]\npause = [\"x\"]\n"
        "[hotkeys]\nsave_state = [\"F5\"]\nrewind = [\"R\", \"Keypad -\"]\n"
        "[audio]\nvolume = 35\nmute = true\n"
        "[window]\nscale = 16\nfullscreen = true\ninteger_scaling = true\n"
        "pause_when_unfocused = false\npresentation = \"vsync\"\n");
    // The message after << is evaluated only when the check fails, and then there is a first
    // warning to show.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
    EXPECT_EQ(names(r.settings.keys[CONTROL_FIRE]), (std::vector<std::string>{"Z", "Return"}));
    EXPECT_EQ(r.settings.keys[CONTROL_FIRE][1].line, 2);
    // Lines and columns count from 1, and a name's column is that of its opening quote: in fire =
    // ["Z", "Return"] the bracket is at 8, the first quote at 9 and the second name's quote at 14.
    EXPECT_EQ(r.settings.keys[CONTROL_FIRE][1].column, 14);
    EXPECT_TRUE(r.settings.keys[CONTROL_QUIT].empty()) << "an empty list binds no key";
    EXPECT_EQ(names(r.settings.keys[CONTROL_UP]), (std::vector<std::string>{"Up", "Keypad 8"}))
        << "a control not named keeps its default keys";
    EXPECT_EQ(names(r.settings.buttons[CONTROL_PAUSE]), (std::vector<std::string>{"x"}));
    // The [buttons] table names only pause, so fire keeps its default button: a table that is
    // present does not clear the controls it leaves out. The same goes for load_state under
    // [hotkeys].
    EXPECT_EQ(names(r.settings.buttons[CONTROL_FIRE]), (std::vector<std::string>{"a"}));
    EXPECT_EQ(names(r.settings.hotkeys[HOTKEY_SAVE_STATE]), (std::vector<std::string>{"F5"}));
    EXPECT_EQ(names(r.settings.hotkeys[HOTKEY_LOAD_STATE]), (std::vector<std::string>{"F4"}));
    EXPECT_EQ(names(r.settings.hotkeys[HOTKEY_REWIND]),
              (std::vector<std::string>{"R", "Keypad -"}));
    EXPECT_EQ(r.settings.volume, 35);
    EXPECT_TRUE(r.settings.mute);
    EXPECT_EQ(r.settings.scale, 16);
    EXPECT_TRUE(r.settings.fullscreen);
    EXPECT_TRUE(r.settings.integerScaling);
    EXPECT_FALSE(r.settings.pauseWhenUnfocused);
    EXPECT_EQ(r.settings.presentation, Presentation::VSYNC);
}

TEST(SettingsFile, EachFaultIsOneWarningAndTheDefault) {
    struct Case {
        const char* text;
        const char* warning;
    };
    const WindowSettings defaults;
    // A wrong value is reported at the value, an unknown name at the name: volume = 101 gives
    // column 10, fulscreen column 1. Near misses are not bent to fit: 50.5 is not rounded, and 1
    // is not taken for true. A list with one bad entry is reported at its opening bracket, not at
    // the entry, and is dropped whole.
    for (const Case& c : {
             Case{"[audio]\nvolume = 101\n",
                  "my.toml:2:10: audio.volume needs a whole number from 0 to 100: it keeps its "
                  "default"},
             Case{"[audio]\nvolume = 50.5\n",
                  "my.toml:2:10: audio.volume needs a whole number from 0 to 100: it keeps its "
                  "default"},
             Case{"[audio]\nmute = 1\n",
                  "my.toml:2:8: audio.mute needs true or false: it keeps its default"},
             Case{"[window]\nscale = 0\n",
                  "my.toml:2:9: window.scale needs a whole number from 1 to 16: it keeps its "
                  "default"},
             Case{"[window]\npresentation = \"60hz\"\n",
                  "my.toml:2:16: window.presentation needs \"auto\", \"vsync\" or \"exact\": it "
                  "keeps its default"},
             Case{"[window]\npresentation = 1\n",
                  "my.toml:2:16: window.presentation needs \"auto\", \"vsync\" or \"exact\": it "
                  "keeps its default"},
             Case{"[window]\nfulscreen = true\n",
                  "my.toml:2:1: unknown setting \"window.fulscreen\""},
             Case{
                 "[keys]\nfire = \"Z\"\n",
                 "my.toml:2:8: keys.fire needs a list of names in quotes, such as [\"Left Ctrl\"]: "
                 "it keeps its default"},
             Case{
                 "[keys]\nfire = [\"Z\", 3]\n",
                 "my.toml:2:8: keys.fire needs a list of names in quotes, such as [\"Left Ctrl\"]: "
                 "it keeps its default"},
             Case{"[keys]\njump = [\"J\"]\n",
                  "my.toml:2:1: unknown setting \"keys.jump\" (the controls are up, down, left, "
                  "right, fire, power_up, pause and quit)"},
             Case{"volume = 3\n",
                  "my.toml:1:1: unknown setting \"volume\" (the tables are [keys], [buttons], "
                  "[hotkeys], [audio] and [window])"},
             Case{"[hotkeys]\npause = [\"P\"]\n",
                  "my.toml:2:1: unknown setting \"hotkeys.pause\" (the hotkeys are save_state, "
                  "load_state and rewind)"},
             Case{"[hotkeys]\nrewind = \"R\"\n",
                  "my.toml:2:10: hotkeys.rewind needs a list of names in quotes, such as "
                  "[\"Left Ctrl\"]: it keeps its default"},
             Case{"audio = 3\n", "my.toml:1:9: audio needs to be a table, [audio]"},
         }) {
        Read r = read(c.text);
        // Stops here unless there is exactly one warning, since the next line reads the first. A
        // second warning for the same fault fails as well.
        ASSERT_EQ(r.warnings.size(), 1u) << c.text;
        EXPECT_EQ(r.warnings[0], c.warning);
        // The same settings are checked after every case, whichever one it touched, so a fault
        // that spills over into another of them shows too.
        EXPECT_EQ(r.settings.volume, defaults.volume) << c.text;
        EXPECT_EQ(r.settings.scale, defaults.scale) << c.text;
        EXPECT_EQ(r.settings.mute, defaults.mute) << c.text;
        EXPECT_EQ(r.settings.presentation, Presentation::AUTO) << c.text;
        // The names are spelled out, not taken from defaults. This also catches the mixed list
        // ["Z", 3], whose good entry Z must not be kept.
        EXPECT_EQ(names(r.settings.keys[CONTROL_FIRE]),
                  (std::vector<std::string>{"Left Ctrl", "Right Ctrl"}))
            << c.text;
        EXPECT_EQ(names(r.settings.hotkeys[HOTKEY_REWIND]), (std::vector<std::string>{"Backspace"}))
            << c.text;
    }
}

TEST(SettingsFile, FaultsComeInTheOrderOfTheFileAndTheRestStillCounts) {
    // Two faults with a good value between them. The text puts [window] before [audio], the
    // reverse of the order in which the warnings list the tables, so the order checked below is
    // that of the file.
    Read r = read("[window]\nscale = 99\n[audio]\nvolume = 20\nmute = 2\n");
    ASSERT_EQ(r.warnings.size(), 2u);
    // Twelve characters reach just past the second number's colon, so this compares file, line and
    // column and leaves the wording to the test above.
    EXPECT_EQ(r.warnings[0].substr(0, 12), "my.toml:2:9:");
    EXPECT_EQ(r.warnings[1].substr(0, 12), "my.toml:5:8:");
    EXPECT_EQ(r.settings.volume, 20);
}

TEST(SettingsFile, NotTomlAtAllIsOneWarningAndEveryDefault) {
    Read r = read("[audio]\nvolume = 20\nthis is not toml\n");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].rfind("my.toml:3:", 0), 0u) << r.warnings[0];
    EXPECT_NE(r.warnings[0].find("not a settings file"), std::string::npos);
    EXPECT_EQ(r.settings.volume, MAX_VOLUME) << "not even the lines before the fault count";
}

// Reads the text of the defaults back through the same reader. It must give no warning and the
// same bindings, and then the text itself is searched for each setting's line and the comment
// above it.
TEST(SettingsFile, TheWrittenDefaultsReadBackAsTheDefaultsWithACommentOnEach) {
    std::string text = defaultSettingsText();
    Read r = read(text);
    EXPECT_TRUE(r.warnings.empty());
    const WindowSettings defaults;
    for (std::size_t c = 0; c < GAME_CONTROLS.size(); ++c) {
        EXPECT_EQ(names(r.settings.keys[c]), names(defaults.keys[c]));
        EXPECT_EQ(names(r.settings.buttons[c]), names(defaults.buttons[c]));
    }
    for (const char* setting :
         {"volume = 100", "mute = false", "scale = 3", "fullscreen = false",
          "integer_scaling = false", "pause_when_unfocused = true", "presentation = \"auto\""}) {
        // The line breaks on both sides make this match a whole line, so "scale = 3" would not be
        // found inside "scale = 30". The position found is that of the break before the setting.
        std::size_t at = text.find(std::string("\n") + setting + "\n");
        ASSERT_NE(at, std::string::npos) << setting;
        // Looks backwards for the nearest line that begins with "# ". If the first line break
        // after its start is the one just before the setting, that comment is a single line
        // directly above it.
        std::size_t comment = text.rfind("\n# ", at);
        EXPECT_EQ(text.find('\n', comment + 1), at) << setting << ": the line above is its comment";
    }
    EXPECT_NE(text.find("fire = [\"Left Ctrl\", \"Right Ctrl\"]"), std::string::npos);
    EXPECT_NE(text.find("\n[hotkeys]\n"), std::string::npos);
    EXPECT_NE(text.find("\nrewind = [\"Backspace\"]"), std::string::npos);
}

TEST(SettingsFile, EverySettingIsDescribedInTheHelpTheReadmeAndTheManual) {
    // QUORVEN_SOURCE_DIR must be a string literal, because it is joined to the path next to it at
    // compile time.
    const std::string readme = readFile(QUORVEN_SOURCE_DIR "/README.md");
    const std::string manual = readFile(QUORVEN_SOURCE_DIR "/dist/quorven.6");
    const std::string help = usageText();
    // Turns plain text into the way the manual's roff source spells it, so that the same name can
    // be sought in all three texts: --config becomes \-\-config, and a double quote becomes \(dq.
    auto roff = [](std::string text) {
        // Each replacement still contains the hyphen, one place further on. Stepping 2 goes past
        // it; stepping 1 would find it again and never end.
        for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
            text.replace(at, 1, "\\-");
        // A replaced quote is four characters long, so the search goes on after all four.
        for (std::size_t at = 0; (at = text.find('"', at)) != std::string::npos; at += 4)
            text.replace(at, 1, "\\(dq");
        return text;
    };
    // Only the names that no table holds are written out here. The others are added from the
    // tables the program itself uses, so a new setting, control or hotkey fails this test until
    // all three texts mention it.
    std::vector<std::string> settings = {
        "--presentation", "--config", "--write-config", "F8", "F9", "F10"};
    // A table is sought with its brackets, as it is written in the settings file, since a bare
    // word such as window would turn up in ordinary prose.
    for (std::string_view table : SETTINGS_TABLES)
        settings.push_back("[" + std::string(table) + "]");
    for (const GameControlInfo& control : GAME_CONTROLS)
        settings.emplace_back(control.name);
    for (const WindowHotkeyInfo& hotkey : WINDOW_HOTKEYS) {
        settings.emplace_back(hotkey.name);
        settings.emplace_back(hotkey.key);
    }
    for (const SettingInfo& setting : SETTINGS)
        settings.emplace_back(setting.name);
    for (const std::string& setting : settings) {
        EXPECT_NE(readme.find(setting), std::string::npos) << setting << " in README.md";
        EXPECT_NE(manual.find(roff(setting)), std::string::npos) << setting << " in the manual";
        EXPECT_NE(help.find(setting), std::string::npos) << setting << " in --help";
    }
    // Each setting's default as the code has it: in the README's sample file and in the manual's
    // words on that setting.
    const WindowSettings defaults;
    std::string helpOnOneLine = help;
    // The help wraps its lines, so a default may stand on the line after its setting's name. With
    // each line break turned into a space, a phrase can be found across the break.
    std::replace(helpOnOneLine.begin(), helpOnOneLine.end(), '\n', ' ');
    for (const SettingInfo& setting : SETTINGS) {
        const std::string name(setting.name), value = settingText(setting, defaults);
        // The line break and the four spaces require a line of the README's indented sample, not a
        // mention in its prose.
        EXPECT_NE(readme.find("\n    " + name + " = " + value), std::string::npos)
            << name << " = " << value << " in README.md";
        // The search starts at the SETTINGS heading, so an earlier entry of the same name
        // elsewhere in the manual is not taken for this one.
        std::size_t at = manual.find(".B " + name + "\n", manual.find(".SH SETTINGS"));
        ASSERT_NE(at, std::string::npos) << name << " in the manual";
        // The entry ends at the nearest macro that begins another entry or section. A macro not
        // found gives npos, the largest value, which min passes over as long as another is found.
        std::size_t end = std::min({manual.find("\n.B ", at + 1), manual.find("\n.TP", at + 1),
                                    manual.find("\n.SH", at + 1)});
        // A default found only in a later entry lies past end and fails. So does one not found at
        // all, as npos is never less than end.
        EXPECT_LT(manual.find("(default " + roff(value), at), end)
            << name << "'s default " << value << " in the manual";
        // --help's words on it, in brackets, end with "default VALUE".
        std::size_t described = helpOnOneLine.find(" " + name + " (");
        ASSERT_NE(described, std::string::npos) << name << " in --help";
        // "default " is 8 characters long, so the phrase must start 8 plus the value's length
        // before the closing bracket. For volume, whose value is 100, that is 11 before it,
        // leaving no room for anything after the value. The first closing bracket counts, so a
        // description cannot have another one ahead of its default.
        EXPECT_EQ(helpOnOneLine.find("default " + value, described),
                  helpOnOneLine.find(')', described) - value.size() - 8)
            << name << "'s default " << value << " in --help";
    }
}

TEST(SettingsFile, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    // Named with --config, each is refused with its reason; in the default place it is one
    // warning and every default. None of them is read (/dev/zero would never end, a FIFO with no
    // writer would hang).
    std::string dir = makeTempDir();
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    writeFile(dir + "/plain", "");
    // One byte over the limit here and exactly the limit on the next line, to pin down the edge. A
    // file of nothing but # is a single TOML comment, so the one that is read gives no warnings.
    writeFile(dir + "/big", std::string(SETTINGS_MAX_BYTES + 1, '#'));
    writeFile(dir + "/full", std::string(SETTINGS_MAX_BYTES, '#'));
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {
        {"/dev/zero", "it is not a regular file"},
        {dir + "/fifo", "it is not a regular file"},
        {dir, "it is a folder"},
        {dir + "/big", "it is larger than 1 MiB"},
        {dir + "/plain/x", "not a directory"},
        {dir + "/missing", "no such file or directory"},
    };
    // A file that was named and cannot be read makes loadSettings return false with the reason in
    // error, and adds no warning.
    for (const Case& c : cases) {
        WindowSettings settings;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_FALSE(loadSettings(c.path, settings, warnings, error)) << c.path;
        EXPECT_EQ(error, c.path + ": cannot read the settings file: " + c.reason);
        EXPECT_TRUE(warnings.empty());
    }
    WindowSettings settings;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_TRUE(loadSettings(dir + "/full", settings, warnings, error)) << error;
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    std::string home = makeTempDir();
    std::string path = home + "/quorven/quorven.toml";
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // The text is copied before setenv, which may make the pointer from getenv invalid. After
    // that, before is only tested for null and no longer read through.
    std::string kept = before ? before : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    for (const char* reason : {"", "it is a folder", "it is larger than 1 MiB"}) {
        // Each turn rebuilds the folder from nothing, so what the previous turn put at path is
        // gone. A turn that matches neither condition below leaves no file there.
        std::filesystem::remove_all(home + "/quorven");
        std::filesystem::create_directories(home + "/quorven");
        if (std::string(reason) == "it is a folder") std::filesystem::create_directory(path);
        if (std::string(reason) == "it is larger than 1 MiB")
            writeFile(path, std::string(SETTINGS_MAX_BYTES + 1, '#'));
        // The same vector is used in every turn, and each is checked for exactly its own warning.
        warnings.clear();
        // With no file named, loadSettings looks under XDG_CONFIG_HOME and returns true even if
        // what it finds cannot be read: the reason that would be an error above becomes a warning.
        EXPECT_TRUE(loadSettings("", settings, warnings, error)) << reason;
        if (reason[0] == '\0') {
            EXPECT_TRUE(warnings.empty()) << "nothing there is every default, unsaid";
            continue;
        }
        EXPECT_EQ(warnings, std::vector<std::string>{path + ": cannot read the settings file: " +
                                                     reason + ": every setting keeps its default"});
    }
    // The environment belongs to the whole process, so later tests would see the temporary folder.
    // A variable that was not set is removed again, since setting it to an empty text would not be
    // the same.
    if (before)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
