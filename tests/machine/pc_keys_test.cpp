// The PC keyboard's keys against the scan-code set 1 figures of the keyboard itself.
#include "machine/pc_keys.h"

#include <gtest/gtest.h>

#include <set>

TEST(PcKeys, EachKeyHasItsOwnSetOneMakeCode) {
    std::set<int> ids;
    for (const PcKey& key : PC_KEYBOARD) {
        EXPECT_TRUE(ids.insert(key.id()).second) << std::hex << key.id();
        EXPECT_TRUE(key.prefix == 0 || key.prefix == 0xE0) << std::hex << key.id();
        EXPECT_GT(key.make, 0) << std::hex << key.id();
        EXPECT_LT(key.make, 0x80) << "a make code, whose release sets bit 7";
    }
    // The 83 keys of the PC/XT's set, F11, F12, the 102nd key and 14 extended keys (Print
    // Screen and Pause send sequences of their own).
    EXPECT_EQ(PC_KEYBOARD.size(), 100u);
    struct {
        PcKey key;
        int prefix, make;
    } figures[] = {
        {PC_ESC, 0, 0x01},      {PC_LEFT_CTRL, 0, 0x1D},   {PC_RIGHT_CTRL, 0xE0, 0x1D},
        {PC_LEFT_ALT, 0, 0x38}, {PC_SPACE, 0, 0x39},       {PC_UP, 0xE0, 0x48},
        {PC_KP8, 0, 0x48},      {PC_DOWN, 0xE0, 0x50},     {PC_LEFT, 0xE0, 0x4B},
        {PC_RIGHT, 0xE0, 0x4D}, {PC_Z, 0, 0x2C},           {PC_F10, 0, 0x44},
        {PC_F12, 0, 0x58},      {PC_KP_ENTER, 0xE0, 0x1C}, {PC_DELETE, 0xE0, 0x53},
    };
    for (const auto& f : figures) {
        EXPECT_EQ(f.key.prefix, f.prefix) << std::hex << f.make;
        EXPECT_EQ(f.key.make, f.make);
    }
    EXPECT_EQ(PC_UP.id(), 0xE048);
}
