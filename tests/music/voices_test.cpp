#include "music/voices.h"

#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"

namespace {

TEST(Voices, NoteTableFollowsTheSemitonesAndOctaves) {
    EXPECT_EQ(NOTE_TABLE[0], 0);
    EXPECT_EQ(NOTE_TABLE[1], 0x2157);
    EXPECT_EQ(NOTE_TABLE[13], 0x2557);
    EXPECT_EQ(NOTE_TABLE[20], 0x2602);
    EXPECT_EQ(NOTE_TABLE[96], 0x3E87);
    for (int n = 97; n <= 112; ++n)
        EXPECT_EQ(NOTE_TABLE[n], 0x3E87) << n;
    EXPECT_EQ(noteWord(113), 0x3E87);
    EXPECT_EQ(noteWord(127), 0x3E87);
}

// The pitch the chip plays for a frequency word: F-number x 49,716 Hz / 2^(20 - block).
double pitchHz(std::uint16_t word) {
    return (word & 0x3FF) * (3579545.0 / 72.0) / std::exp2(20 - ((word >> 10) & 7));
}

TEST(Voices, NotesRiseBySemitonesInTuneAcrossEveryBlock) {
    // Every note keys on, and each one is a semitone (100 cents) above the one before, also
    // where the block changes; the table's tuning keeps every step within 2 cents of it.
    for (int n = 1; n <= 96; ++n) {
        EXPECT_EQ(NOTE_TABLE[n] & 0x2000, 0x2000) << n;
        if (n == 1) continue;
        double cents = 1200.0 * std::log2(pitchHz(NOTE_TABLE[n]) / pitchHz(NOTE_TABLE[n - 1]));
        EXPECT_NEAR(cents, 100.0, 2.0) << "from note " << n - 1 << " to " << n;
    }
    // Note 58, the A of block 4, is concert A a little flat: 437.7 Hz, 9 cents under 440.
    EXPECT_NEAR(pitchHz(NOTE_TABLE[58]), 437.7, 0.05);
    EXPECT_NEAR(1200.0 * std::log2(pitchHz(NOTE_TABLE[58]) / 440.0), -9.0, 0.5);
}

TEST(Voices, FrequencyArithmeticCarriesAcrossBlocks) {
    struct Case {
        bool raise;
        std::uint16_t word, amount, result;
    };
    const Case cases[] = {
        {true, 0x2E87, 0, 0x3143},      // B at 647 moves up a block even by 0
        {true, 0x3E87, 5, 0x3E87},      // block 7 cannot go up
        {true, 0x2157, 1344, 0x29A5},   // two block steps: 1687 -> 843 -> 421
        {true, 0x29B0, 896, 0x314C},    // 1328 -> 664 -> 332
        {true, 0x0157, 100, 0x01BB},    // key-off words stay key-off
        {true, 0x2157, 303, 0x2286},    // 646 stays in the block
        {true, 0x2157, 951, 0x2687},    // 1294 halves to exactly 647 and stops there
        {false, 0x2557, 0, 0x22AE},     // C of block 1 becomes 686 in block 0
        {false, 0x2157, 1, 0x2157},     // block 0 cannot go down
        {false, 0x2A02, 300, 0x25AC},   // 214 -> 428 in block 1
        {false, 0x2602, 170, 0x2558},   // 344 stays in the block
        {false, 0x0A02, 300, 0x05AC},   // key-off words stay key-off
        {false, 0x3E87, 924, 0x3E87},   // far below block 0 from block 7: back to the input
        {false, 0x3687, 2000, 0x3687},  // the same from block 5
    };
    for (const Case& c : cases) {
        std::uint16_t result =
            c.raise ? raiseFrequency(c.word, c.amount) : lowerFrequency(c.word, c.amount);
        EXPECT_EQ(result, c.result) << std::hex << (c.raise ? "raise " : "lower ") << c.word
                                    << " by " << std::dec << c.amount;
    }
}

class VoicesTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        module.instrument(1, testInstrument(10, 20)).instrument(2, testInstrument(0, 0, 9, 0));
        init();
        ASSERT_TRUE(load(module).ok);
        writes.clear();
    }
    ModuleBuilder module;
};

TEST_F(VoicesTest, ScaleLevelAppliesTheMasterVolume) {
    struct Case {
        std::uint8_t volume, attenuation, scaled;
    };
    const Case cases[] = {{64, 0, 0},  {64, 17, 17}, {64, 63, 63}, {0, 0, 63},
                          {0, 40, 63}, {32, 0, 32},  {32, 31, 47}, {32, 63, 63},
                          {63, 0, 1},  {63, 1, 2},   {63, 32, 33}, {63, 63, 63}};
    for (const Case& c : cases) {
        player.masterVolume = c.volume;
        EXPECT_EQ(scaleLevel(player, c.attenuation), c.scaled)
            << int(c.volume) << " " << int(c.attenuation);
    }
}

TEST_F(VoicesTest, NoteOnReleasesThenStrikesWithAForcedWrite) {
    std::uint64_t before = machine->time;
    noteOn(player, 2, 20);
    // Nothing to release on a silent channel.
    EXPECT_EQ(writes, accessesFrom(before, {{0xA2, 0x02}, {0xB2, 0x26}}));
    writes.clear();
    player.channels[2].slideOffset = 40;
    before = machine->time;
    noteOn(player, 2, 20);  // the same note again: A0h unchanged, so not written
    EXPECT_EQ(writes, accessesFrom(before, {{0xB2, 0x06}, {0xB2, 0x26}}));
    EXPECT_EQ(player.channels[2].frequency, 0x2602);
    EXPECT_EQ(player.channels[2].slideOffset, 0);
    writes.clear();
    before = machine->time;
    noteOn(player, 2, 21);
    EXPECT_EQ(writes, accessesFrom(before, {{0xB2, 0x06}, {0xA2, 0x20}, {0xB2, 0x26}}));
}

TEST_F(VoicesTest, KeyOffAndKeyOnWriteOnlyWhatChangesTheKey) {
    keyOff(player, 4);
    EXPECT_TRUE(writes.empty());
    std::uint64_t before = machine->time;
    keyOn(player, 4);
    EXPECT_EQ(writes, accessesFrom(before, {{0xB4, 0x20}}));
    writes.clear();
    before = machine->time;
    keyOn(player, 4);  // sounding: released and struck again
    EXPECT_EQ(writes, accessesFrom(before, {{0xB4, 0x00}, {0xB4, 0x20}}));
    writes.clear();
    before = machine->time;
    keyOff(player, 4);
    EXPECT_EQ(writes, accessesFrom(before, {{0xB4, 0x00}}));
}

TEST_F(VoicesTest, SetFrequencyKeepsTheKeyState) {
    setFrequency(player, 0, 0x2602);  // key-on bit in the word, but the key is up
    EXPECT_EQ(chipWord(0), 0x0602);
    keyOn(player, 0);
    setFrequency(player, 0, 0x1157);  // block 4, no key-on bit: the key stays down
    EXPECT_EQ(chipWord(0), 0x3157);
    EXPECT_EQ(player.channels[0].frequency, 0x1157);
    setFrequencyWithOffset(player, 0, 0x2557, -1);
    EXPECT_EQ(chipWord(0), 0x22AC);
    setFrequencyWithOffset(player, 0, 0x2E87, 0);
    EXPECT_EQ(chipWord(0), 0x3143);
}

TEST_F(VoicesTest, InstrumentLoadWritesTheRecordWithTheChannelsLevels) {
    std::uint64_t before = machine->time;
    applyInstrumentLevels(player, 3, 1);
    EXPECT_EQ(player.channels[3].modulatorLevel, 10);
    EXPECT_EQ(player.channels[3].carrierLevel, 20);
    // The record's key-scale bits reach the chip only with the instrument load.
    EXPECT_EQ(writes, accessesFrom(before, {{0x48, 10}, {0x4B, 20}}));
    writes.clear();
    player.channels[3].carrierLevel = 30;
    before = machine->time;
    loadInstrument(player, 3, 1);
    EXPECT_EQ(writes, accessesFrom(before, {{0xC3, 0x0E},
                                            {0x28, 0x21},
                                            {0x2B, 0x31},
                                            {0x68, 0xF2},
                                            {0x6B, 0xF3},
                                            {0x88, 0x14},
                                            {0x8B, 0x15},
                                            {0xE8, 0x01},
                                            {0xEB, 0x02},
                                            {0x48, 0x4A},
                                            {0x4B, 0x9E}}));
    EXPECT_EQ(player.channels[3].arpeggioSpeed, 1);  // byte 12 of 0 counts as 1
    EXPECT_EQ(player.channels[3].arpeggioPosition, 0);
    loadInstrument(player, 3, 2);
    EXPECT_EQ(player.channels[3].arpeggioPosition, 9);
    EXPECT_EQ(player.channels[3].arpeggioCountdown, 0);
}

TEST_F(VoicesTest, SilencingLeavesTheChannelKeyedOffAndMuted) {
    player.oplShadow[0x43 + 0x11] = 0x47;
    const std::uint64_t before = machine->time;
    silenceChannel(player, 7);
    EXPECT_EQ(writes, accessesFrom(before, {{0x71, 0xFF},
                                            {0x74, 0xFF},
                                            {0x91, 0xFF},
                                            {0x94, 0xFF},
                                            {0xB7, 0x20},
                                            {0x51, 0x3F},
                                            {0xB7, 0x00}}));
    EXPECT_EQ(reg(0x54), 0x47);  // the carrier's level is left alone
    writes.clear();
    silenceAllChannels(player);
    EXPECT_EQ(writes.size(), 8u * 7u + 2u);  // channel 7 only pulses its key again
}

TEST_F(VoicesTest, MasterVolumeReachesOnlyActiveChannelsAndOnlyChangedLevels) {
    MusicResult tooLoud = setMasterVolume(player, 65);
    EXPECT_FALSE(tooLoud.ok);
    EXPECT_EQ(tooLoud.code, 0);
    EXPECT_TRUE(setMasterVolume(player, 64).ok);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(player.masterVolume, 64);

    player.channels[1].active = 1;
    player.channels[1].modulatorLevel = 63;  // stays 63 at any volume: no write
    player.channels[1].carrierLevel = 0;
    player.oplShadow[0x41] = 0x3F;
    player.channels[5].carrierLevel = 0;  // not active: untouched
    const std::uint64_t before = machine->time;
    EXPECT_TRUE(setMasterVolume(player, 63).ok);
    EXPECT_EQ(writes, accessesFrom(before, {{0x44, 0x01}}));
    EXPECT_EQ(player.masterVolume, 63);
}

}  // namespace
