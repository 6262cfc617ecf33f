// Key and button names from the settings turned into SDL's keys and buttons: SDL's spellings in
// any case, defaults where a name is unknown, the first written of two controls on one key.
// No display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/game_controls.h"
#include "host/sdl_bindings.h"

namespace {

BindingName at(const char* text, int line, int column = 8) {
    return {text, line, column};
}

}  // namespace

TEST(SdlBindings, TheDefaultsAreTodaysKeysAndButtons) {
    std::vector<std::string> warnings;
    SdlBindings b = resolveBindings(WindowSettings{}, warnings);
    EXPECT_TRUE(warnings.empty());
    struct Case {
        SDL_Scancode key;
        int control;
    };
    // The table is indexed by scancode, so several keys can lead to one control, as the arrow and
    // the keypad 8 do for up. Z stands for a key no default claims.
    for (Case c :
         {Case{SDL_SCANCODE_UP, CONTROL_UP}, Case{SDL_SCANCODE_KP_8, CONTROL_UP},
          Case{SDL_SCANCODE_KP_2, CONTROL_DOWN}, Case{SDL_SCANCODE_LEFT, CONTROL_LEFT},
          Case{SDL_SCANCODE_KP_6, CONTROL_RIGHT}, Case{SDL_SCANCODE_LCTRL, CONTROL_FIRE},
          Case{SDL_SCANCODE_RCTRL, CONTROL_FIRE}, Case{SDL_SCANCODE_RALT, CONTROL_POWER_UP},
          Case{SDL_SCANCODE_SPACE, CONTROL_PAUSE}, Case{SDL_SCANCODE_ESCAPE, CONTROL_QUIT},
          Case{SDL_SCANCODE_Z, NO_CONTROL}})
        EXPECT_EQ(b.keyControl[c.key], c.control) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_A], CONTROL_FIRE);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_B], CONTROL_POWER_UP);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_START], CONTROL_PAUSE);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_BACK], CONTROL_QUIT);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_DPAD_LEFT], CONTROL_LEFT);
    // Each default key sends what it sent before remapping existed.
    EXPECT_EQ(boundCode(CONTROL_FIRE, 0xE01D), 0xE01D) << "Right Ctrl keeps its E0 prefix";
    EXPECT_EQ(boundCode(CONTROL_UP, 0x0048), 0x0048) << "keypad 8 stays keypad 8";
    // The second argument is the code of the key itself, with an E0 prefix in its high byte. A
    // code that already belongs to the control passes unchanged, as 0xE01D does for fire; Z's
    // 0x002C does not, so the control's own 0x001D goes out instead.
    EXPECT_EQ(boundCode(CONTROL_FIRE, 0x002C), 0x001D) << "Z as fire sends Ctrl";
    EXPECT_EQ(boundCode(CONTROL_PAUSE, 0), 0x0039) << "a button as pause sends Space";
}

TEST(SdlBindings, NamesInAnyCaseReplaceTheDefaultsOfTheirControl) {
    WindowSettings s;
    s.source = "my.toml";
    // Writing a list for a control replaces its whole default list, so both Ctrl keys lose fire
    // here. Keys and buttons are separate lists: fire has no buttons written, and A keeps it.
    s.keys[CONTROL_FIRE] = {at("z", 2), at("RETURN", 2, 14)};
    s.buttons[CONTROL_POWER_UP] = {at("LeftShoulder", 5)};
    std::vector<std::string> warnings;
    SdlBindings b = resolveBindings(s, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_Z], CONTROL_FIRE);
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_RETURN], CONTROL_FIRE);
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_LCTRL], NO_CONTROL) << "Ctrl is fire no more";
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_RCTRL], NO_CONTROL);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_LEFTSHOULDER], CONTROL_POWER_UP);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_B], NO_CONTROL);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_A], CONTROL_FIRE) << "buttons stay apart";
}

TEST(SdlBindings, UnknownNamesAndSharedKeysWarnOnce) {
    WindowSettings s;
    s.source = "my.toml";
    // One unknown name discards the whole list of its control: X is a good name, yet it ends up
    // unbound and power_up goes back to its default keys.
    s.keys[CONTROL_POWER_UP] = {at("X", 3), at("Hyperspace", 3, 15)};
    s.keys[CONTROL_PAUSE] = {at("Return", 4)};
    s.keys[CONTROL_FIRE] = {at("Return", 6), at("Z", 6, 18)};
    s.keys[CONTROL_UP] = {at("Left Alt", 7)};
    s.buttons[CONTROL_QUIT] = {at("trigger", 9)};
    std::vector<std::string> warnings;
    SdlBindings b = resolveBindings(s, warnings);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0],
              "my.toml:3:15: unknown key name \"Hyperspace\" for power_up: its default keys are "
              "used");
    EXPECT_EQ(warnings[1],
              "my.toml:6:8: key \"Return\" is bound to pause and fire: it stays with pause");
    EXPECT_EQ(warnings[2],
              "my.toml:7:8: key \"Left Alt\" is bound to up and power_up: it stays with up");
    EXPECT_EQ(
        warnings[3],
        "my.toml:9:8: unknown button name \"trigger\" for quit: its default buttons are used");
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_X], NO_CONTROL);
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_RALT], CONTROL_POWER_UP) << "power_up's default keys";
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_RETURN], CONTROL_PAUSE) << "the first line wins";
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_Z], CONTROL_FIRE);
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_LALT], CONTROL_UP) << "written beats a default";
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_LCTRL], NO_CONTROL);
    EXPECT_EQ(b.buttonControl[SDL_CONTROLLER_BUTTON_BACK], CONTROL_QUIT);
}

TEST(SdlBindings, TheHotkeysTakeTheirKeysBesideTheControls) {
    std::vector<std::string> warnings;
    SdlBindings b = resolveBindings(WindowSettings{}, warnings);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_F2], HOTKEY_SAVE_STATE);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_F4], HOTKEY_LOAD_STATE);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_BACKSPACE], HOTKEY_REWIND);
    // Hotkeys live in a table of their own, so a key has to be checked in both to show that only
    // one of them claims it.
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_BACKSPACE], NO_CONTROL);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_LCTRL], NO_HOTKEY);

    // Rebound: the defaults go; a key a control was written for first stays the control's, and
    // a default key the file gave a control is the control's too.
    WindowSettings s;
    s.source = "my.toml";
    // No list is written for load_state, so it still claims F4 by default; the written control
    // wins and the warning points at the control's name, 2:14.
    s.keys[CONTROL_FIRE] = {at("Q", 2), at("F4", 2, 14)};
    s.hotkeys[HOTKEY_SAVE_STATE] = {at("F5", 4)};
    s.hotkeys[HOTKEY_REWIND] = {at("R", 5), at("q", 5, 13)};
    // The vector is used for both calls; emptied here, its count of two covers the second call
    // alone.
    warnings.clear();
    b = resolveBindings(s, warnings);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "my.toml:2:14: key \"F4\" is bound to fire and load_state: it stays with fire");
    EXPECT_EQ(warnings[1],
              "my.toml:5:13: key \"q\" is bound to fire and rewind: it stays with fire");
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_F5], HOTKEY_SAVE_STATE);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_F2], NO_HOTKEY) << "F2 is no hotkey any more";
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_R], HOTKEY_REWIND);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_BACKSPACE], NO_HOTKEY);
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_F4], CONTROL_FIRE);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_F4], NO_HOTKEY);
    EXPECT_EQ(b.keyControl[SDL_SCANCODE_Q], CONTROL_FIRE);
    EXPECT_EQ(b.keyHotkey[SDL_SCANCODE_Q], NO_HOTKEY);
}
