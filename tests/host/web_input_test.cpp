// The web host's input, without a browser: KeyboardEvent.code names and Gamepad API readings
// become the PC keys the window host sends for the same key or control.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/key_script.h"
#include "host/web_gamepad.h"
#include "host/web_key_codes.h"

namespace {

std::string script(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& event : events)
        text += formatKeyEvent(event);
    return text;
}

}  // namespace

TEST(WebKeyCodes, TheGamesKeysSendTheirSetOneBytesAndKeepTheBrowsersHandsOff) {
    struct Case {
        const char* code;
        std::uint16_t key;
    };
    for (Case c : {Case{"Escape", 0x01}, Case{"ControlLeft", 0x1D}, Case{"ControlRight", 0xE01D},
                   Case{"AltLeft", 0x38}, Case{"AltRight", 0xE038}, Case{"Space", 0x39},
                   Case{"ArrowUp", 0xE048}, Case{"ArrowDown", 0xE050}, Case{"ArrowLeft", 0xE04B},
                   Case{"ArrowRight", 0xE04D}, Case{"Numpad8", 0x48}, Case{"Numpad2", 0x50},
                   Case{"Numpad4", 0x4B}, Case{"Numpad6", 0x4D}, Case{"ShiftLeft", 0x2A},
                   Case{"ShiftRight", 0x36}}) {
        std::optional<WebKey> key = webKeyForCode(c.code);
        ASSERT_TRUE(key) << c.code;
        EXPECT_EQ(key->key, c.key) << c.code;
        // Arrows and Space would scroll the page, Alt open the browser's menu.
        EXPECT_TRUE(key->gameKey) << c.code;
    }
    // Keys the game never reads keep their browser meaning (Ctrl+R still reloads).
    for (const char* code : {"KeyR", "KeyW", "Tab", "Digit1", "Numpad5", "Home"}) {
        ASSERT_TRUE(webKeyForCode(code)) << code;
        EXPECT_FALSE(webKeyForCode(code)->gameKey) << code;
    }
    EXPECT_EQ(webKeyForCode("KeyZ")->key, 0x2C);
    EXPECT_EQ(webKeyForCode("NumpadEnter")->key, 0xE01C);
    // The page's own F11 and F12, keys a PC keyboard lacked, and names that are no key at all.
    for (const char* code :
         {"F11", "F12", "MetaLeft", "ContextMenu", "IntlBackslash", "", "arrowup"})
        EXPECT_FALSE(webKeyForCode(code)) << code;
    EXPECT_TRUE(isPauseCode("Pause"));
    EXPECT_FALSE(webKeyForCode("Pause"));
}

TEST(WebKeyCodes, EveryPcKeyHasOneBrowserName) {
    std::set<std::string_view> names;
    std::set<int> keys;
    for (const WebKeyCode& entry : WEB_KEY_CODES) {
        EXPECT_TRUE(names.insert(entry.code).second) << entry.code;
        EXPECT_TRUE(keys.insert(entry.key.id()).second) << entry.code;
    }
}

TEST(WebGamepad, ButtonsAndDpadActAsTheWindowHostsControllerKeys) {
    WebGamepads pads;
    std::vector<KeyEvent> out;
    GamepadReading reading;
    reading.connected = true;
    for (int button : {GAMEPAD_A, GAMEPAD_B, GAMEPAD_START, GAMEPAD_BACK, GAMEPAD_UP, GAMEPAD_DOWN,
                       GAMEPAD_LEFT, GAMEPAD_RIGHT})
        reading.buttons[static_cast<std::size_t>(button)] = true;
    updateGamepad(pads, 1, reading, out);
    EXPECT_EQ(script(out),
              "0 +up\n0 +down\n0 +left\n0 +right\n0 +ctrl\n0 +alt\n0 +space\n0 +esc\n");
    // The same reading again changes nothing; letting go releases each.
    out.clear();
    updateGamepad(pads, 1, reading, out);
    EXPECT_TRUE(out.empty());
    reading.buttons = {};
    updateGamepad(pads, 1, reading, out);
    EXPECT_EQ(script(out),
              "0 -up\n0 -down\n0 -left\n0 -right\n0 -ctrl\n0 -alt\n0 -space\n0 -esc\n");
    // Buttons without a meaning here are nothing.
    out.clear();
    reading.buttons[2] = reading.buttons[3] = reading.buttons[16] = true;
    updateGamepad(pads, 1, reading, out);
    EXPECT_TRUE(out.empty());
}

TEST(WebGamepad, TheStickHasTheWindowHostsHysteresis) {
    // Pressed from half way out (16384 / 32768), released only under a quarter (8192 / 32768).
    struct Step {
        double x, y;
        const char* keys;
    };
    const Step steps[] = {
        {0.49, 0, ""},
        {0.5, 0, "0 +right\n"},
        {0.3, 0, ""},  // between the thresholds: still held
        {0.24, 0, "0 -right\n"},
        {-0.7, -0.6, "0 +left\n0 +up\n"},
        {-0.7, 0.6, "0 +down\n0 -up\n"},
        {0, 0, "0 -left\n0 -down\n"},
    };
    WebGamepads pads;
    GamepadReading reading;
    reading.connected = true;
    for (const Step& step : steps) {
        std::vector<KeyEvent> out;
        reading.axes[GAMEPAD_STICK_X] = step.x;
        reading.axes[GAMEPAD_STICK_Y] = step.y;
        updateGamepad(pads, 0, reading, out);
        EXPECT_EQ(script(out), step.keys) << step.x << ", " << step.y;
    }
}

TEST(WebGamepad, APadThatGoesLetsGo) {
    WebGamepads pads;
    std::vector<KeyEvent> out;
    GamepadReading reading;
    reading.connected = true;
    reading.buttons[GAMEPAD_A] = true;
    reading.axes[GAMEPAD_STICK_X] = 1;
    updateGamepad(pads, 0, reading, out);
    updateGamepad(pads, 3, reading, out);
    out.clear();
    reading.connected = false;  // unplugged while held
    updateGamepad(pads, 0, reading, out);
    EXPECT_EQ(script(out), "0 -right\n0 -ctrl\n");
    reading.connected = true;
    // Focus loss lets go of everything; pads outside the four places are ignored.
    out.clear();
    updateGamepad(pads, 2, reading, out);
    updateGamepad(pads, 4, reading, out);
    updateGamepad(pads, -1, reading, out);
    EXPECT_EQ(script(out), "0 +ctrl\n0 +right\n");
    out.clear();
    releaseGamepads(pads, out);
    EXPECT_EQ(script(out), "0 -right\n0 -ctrl\n0 -right\n0 -ctrl\n");
}
