// The key script's words: keys of the PC's keyboard, each read and written back as itself.
#include "host/key_names.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyNames, TheKeyScriptsWordsAreKeysOfTheKeyboard) {
    std::set<int> keyboard;
    for (const PcKey& key : PC_KEYBOARD)
        keyboard.insert(key.id());
    for (const KeyName& name : KEY_NAMES) {
        EXPECT_TRUE(keyboard.count(name.key.id())) << name.name;
        EXPECT_EQ(keyByName(name.name), name.key.id()) << name.name;
        EXPECT_EQ(nameOfKey(name.key.id()), name.name);
    }
}
