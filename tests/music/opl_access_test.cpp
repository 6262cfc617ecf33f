#include "music/opl_access.h"

#include <gtest/gtest.h>

#include <vector>

#include "player_fixture.h"

namespace {

class OplAccessTest : public PlayerTest {
  protected:
    OplShadow& shadow = player.oplShadow;
};

TEST_F(OplAccessTest, CachedWriteOfTheHeldValueTouchesNoPort) {
    shadow[0x43] = 0x3F;
    std::uint64_t before = machine->time;
    writeOplCached(*machine, shadow, 0x43, 0x3F);
    EXPECT_EQ(machine->time, before);
    EXPECT_TRUE(writes.empty());

    writeOplCached(*machine, shadow, 0x43, 0x10);
    EXPECT_EQ(machine->time - before, 45u);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(shadow[0x43], 0x10);
}

TEST_F(OplAccessTest, ForcedWriteMakesTheFullAccessEvenForTheHeldValue) {
    shadow[0xB2] = 0x31;
    std::uint64_t before = machine->time;
    writeOplForced(*machine, shadow, 0xB2, 0x31);
    // Register number, 8 delay reads, value, 35 delay reads: the value lands 9 us in.
    EXPECT_EQ(machine->time - before, 1u + 8u + 1u + 35u);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].time - before, 9u);
    EXPECT_EQ(writes[0].reg, 0xB2);
    EXPECT_EQ(writes[0].value, 0x31);
}

TEST_F(OplAccessTest, ResetWritesTheSame248RegistersEveryTime) {
    for (int round = 0; round < 2; ++round) {
        writes.clear();
        std::uint64_t before = machine->time;
        // 248 full accesses, one every 45 us: 01h..F5h zeroed, then the three set.
        std::vector<OplWrite> expected;
        for (int k = 0; k < 248; ++k) {
            int reg = k < 245 ? k + 1 : k == 245 ? 0x01 : k == 246 ? 0x08 : 0xBD;
            int value = k < 245 ? 0 : k == 245 ? 0x20 : k == 246 ? 0x40 : 0xC0;
            expected.push_back({before + 9 + 45u * k, static_cast<std::uint8_t>(reg),
                                static_cast<std::uint8_t>(value)});
        }
        resetOpl(*machine, shadow);
        EXPECT_EQ(writes, expected) << "round " << round;
        EXPECT_EQ(machine->time - before, 248u * 45u) << "round " << round;
    }
    for (int r = 0x01; r <= 0xF5; ++r) {
        std::uint8_t held = r == 0x01 ? 0x20 : r == 0x08 ? 0x40 : r == 0xBD ? 0xC0 : 0x00;
        EXPECT_EQ(shadow[r], held) << std::hex << r;
    }
}

TEST_F(OplAccessTest, AfterResetEveryZeroedRegisterIsCached) {
    resetOpl(*machine, shadow);
    writes.clear();
    std::uint64_t before = machine->time;
    for (int r = 0x01; r <= 0xF5; ++r)
        if (r != 0x01 && r != 0x08 && r != 0xBD)
            writeOplCached(*machine, shadow, static_cast<std::uint8_t>(r), 0x00);
    EXPECT_EQ(machine->time, before);
    EXPECT_TRUE(writes.empty());
}

TEST_F(OplAccessTest, DetectionFindsTheEmulatedCardWithoutTouchingTheCopy) {
    resetOpl(*machine, shadow);
    OplShadow copy = shadow;
    writes.clear();
    std::uint64_t before = machine->time;
    EXPECT_TRUE(detectOpl(*machine));
    // Detection's own form: register number, 35 reads of 388h, value (taken 36 us in). A status
    // read follows the third write; the 210-read wait and a status read follow the fifth.
    const std::vector<OplWrite> expected = {{before + 36, 0x01, 0x00},  {before + 73, 0x04, 0x60},
                                            {before + 110, 0x04, 0x80}, {before + 148, 0x02, 0xFF},
                                            {before + 185, 0x04, 0x21}, {before + 433, 0x04, 0x60},
                                            {before + 470, 0x04, 0x80}};
    EXPECT_EQ(writes, expected);
    // Seven writes of 1 + 35 + 1 accesses, two status reads and the 210-read wait.
    EXPECT_EQ(machine->time - before, 7u * 37u + 2u + 210u);
    // Timer 1 started by the fifth write is read 211 us later.
    EXPECT_EQ(writes[5].time - writes[4].time, 1u + 210u + 1u + 1u + 35u);
    // The chip now has waveform select off, but the copy still says 20h.
    EXPECT_EQ(shadow, copy);
    EXPECT_EQ(shadow[0x01], 0x20);
}

TEST_F(OplAccessTest, DetectionFailsWithoutACard) {
    machine->opl.connected = false;  // the bus reads FFh
    EXPECT_FALSE(detectOpl(*machine));
}

}  // namespace
