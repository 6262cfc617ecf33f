// The window host's table from SDL keys to PC scan codes: no display needed.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <set>

#include "host/sdl_scan_codes.h"
#include "host/web_key_codes.h"

TEST(SdlScanCodes, TheGamesKeysSendTheirSetOneBytes) {
    struct Case {
        SDL_Scancode sdl;
        std::uint8_t prefix;
        std::uint8_t code;
    };
    for (Case c : {Case{SDL_SCANCODE_ESCAPE, 0, 0x01}, Case{SDL_SCANCODE_LCTRL, 0, 0x1D},
                   Case{SDL_SCANCODE_RCTRL, 0xE0, 0x1D}, Case{SDL_SCANCODE_LALT, 0, 0x38},
                   Case{SDL_SCANCODE_RALT, 0xE0, 0x38}, Case{SDL_SCANCODE_SPACE, 0, 0x39},
                   Case{SDL_SCANCODE_UP, 0xE0, 0x48}, Case{SDL_SCANCODE_DOWN, 0xE0, 0x50},
                   Case{SDL_SCANCODE_LEFT, 0xE0, 0x4B}, Case{SDL_SCANCODE_RIGHT, 0xE0, 0x4D},
                   Case{SDL_SCANCODE_KP_8, 0, 0x48}, Case{SDL_SCANCODE_KP_2, 0, 0x50},
                   Case{SDL_SCANCODE_KP_4, 0, 0x4B}, Case{SDL_SCANCODE_KP_6, 0, 0x4D},
                   Case{SDL_SCANCODE_LSHIFT, 0, 0x2A}, Case{SDL_SCANCODE_RSHIFT, 0, 0x36},
                   Case{SDL_SCANCODE_KP_ENTER, 0xE0, 0x1C}, Case{SDL_SCANCODE_Z, 0, 0x2C}}) {
        const SdlScanCode* entry = findScanCode(c.sdl);
        ASSERT_NE(entry, nullptr) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(entry->key.prefix, c.prefix) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(entry->key.make, c.code) << SDL_GetScancodeName(c.sdl);
    }
    // Keys a PC keyboard of the time did not have, and the host's own F11 and F12.
    for (SDL_Scancode sdl : {SDL_SCANCODE_F11, SDL_SCANCODE_F12, SDL_SCANCODE_APPLICATION,
                             SDL_SCANCODE_LGUI, SDL_SCANCODE_PAUSE})
        EXPECT_EQ(findScanCode(sdl), nullptr) << SDL_GetScancodeName(sdl);
}

TEST(SdlScanCodes, EveryPcKeyHasOneSdlKey) {
    std::set<int> sdlKeys;
    std::set<int> pcKeys;
    for (const SdlScanCode& entry : SDL_SCAN_CODES) {
        EXPECT_TRUE(sdlKeys.insert(entry.sdl).second) << SDL_GetScancodeName(entry.sdl);
        EXPECT_TRUE(pcKeys.insert(entry.key.id()).second) << SDL_GetScancodeName(entry.sdl);
    }
    // The whole keyboard but the window's own F11 and F12, and the key beside left Shift that
    // SDL does not tell apart from the backslash.
    std::set<int> keyboard;
    for (const PcKey& key : PC_KEYBOARD)
        if (key.id() != PC_F11.id() && key.id() != PC_F12.id() && key.id() != PC_OEM_102.id())
            keyboard.insert(key.id());
    EXPECT_EQ(pcKeys, keyboard);
}

// Pause has no table entry, as the first test shows, and is built separately. Its press carries E1
// 1D 45 and then the same codes with bit 7 set: 1D becomes 9D and 45 becomes C5. The release is
// thus already included in the press.
TEST(SdlScanCodes, PauseSendsItsWholeSequenceOnThePress) {
    KeyEvent event = pauseKeyEvent();
    ASSERT_EQ(event.length, 6u);
    const std::uint8_t expected[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(event.bytes[i], expected[i]) << i;
}

TEST(SdlScanCodes, TheWebHostKnowsTheSameKeys) {
    // The browser names keys its own way, but both hosts send the same set of PC keys.
    std::set<int> sdlKeys, webKeys;
    for (const SdlScanCode& entry : SDL_SCAN_CODES)
        sdlKeys.insert(entry.key.id());
    for (const WebKeyCode& entry : WEB_KEY_CODES)
        webKeys.insert(entry.key.id());
    EXPECT_EQ(sdlKeys, webKeys);
}
