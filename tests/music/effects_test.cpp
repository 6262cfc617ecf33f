#include "music/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player_fixture.h"

namespace {

constexpr std::uint8_t LOUD = 1;    // instrument with both levels 0
constexpr std::uint8_t QUIET = 2;   // both levels 63
constexpr std::uint8_t NEARLY = 3;  // both levels 62

class EffectsTest : public PlayerTest {
  protected:
    ModuleBuilder module{2};

    void SetUp() override {
        PlayerTest::SetUp();
        module.instrument(LOUD, testInstrument(0, 0))
            .instrument(QUIET, testInstrument(63, 63))
            .instrument(NEARLY, testInstrument(62, 62))
            .track(0, 0, 1);
    }
    // Runs `count` ticks and returns channel 0's frequency word after each.
    std::vector<std::uint16_t> frequencies(int count) {
        std::vector<std::uint16_t> words;
        for (int i = 0; i < count; ++i) {
            tick();
            words.push_back(player.channels[0].frequency);
        }
        return words;
    }
    std::vector<int> modulatorLevels(int count) {
        std::vector<int> levels;
        for (int i = 0; i < count; ++i) {
            tick();
            levels.push_back(player.channels[0].modulatorLevel);
            EXPECT_EQ(player.channels[0].carrierLevel, player.channels[0].modulatorLevel);
        }
        return levels;
    }
};

TEST_F(EffectsTest, ArpeggioCyclesThroughTheThreeNotesByTick) {
    struct Case {
        int note;
        std::vector<int> notes;
    };
    const Case cases[] = {{20, {20, 24, 27, 20, 24, 27}}, {94, {94, 96, 96, 94, 96, 96}}};
    for (const Case& c : cases) {
        module.row(1, 0, c.note, LOUD, 0x0, 0x47);
        play(module);
        std::vector<std::uint16_t> expected;
        for (int n : c.notes)
            expected.push_back(NOTE_TABLE[n]);
        EXPECT_EQ(frequencies(6), expected) << c.note;
        EXPECT_EQ(player.channels[0].baseNote, c.note);
        EXPECT_EQ(chipWord(0), NOTE_TABLE[c.notes[5]]);
    }
}

TEST_F(EffectsTest, PitchSlideUpAccumulatesOverRows) {
    module.row(1, 0, 20, LOUD, 0x1, 4).row(1, 1, 0, 0, 0x1, 4).row(1, 2, 0, 0, 0x1, 4);
    module.row(1, 3, 0, 0, 0x1, 4);
    play(module);
    tick(24);
    EXPECT_EQ(player.channels[0].slideOffset, 96);
    EXPECT_EQ(player.channels[0].frequency, raiseFrequency(NOTE_TABLE[20], 96));
    EXPECT_EQ(chipWord(0), raiseFrequency(NOTE_TABLE[20], 96));
    // A row without the effect leaves the pitch where the slide left it.
    tick(6);
    EXPECT_EQ(chipWord(0), raiseFrequency(NOTE_TABLE[20], 96));
}

TEST_F(EffectsTest, PitchSlideDownStopsAtTheBottomOfBlock0) {
    module.row(1, 0, 1, LOUD, 0x2, 10).row(1, 1, 0, 0, 0x2, 10);
    play(module);
    EXPECT_EQ(frequencies(12), std::vector<std::uint16_t>(12, 0x2157));
    EXPECT_EQ(player.channels[0].slideOffset, -120);
}

TEST_F(EffectsTest, TonePortamentoStepsAndLandsOnTheRowNote) {
    module.row(1, 0, 20, LOUD).row(1, 1, 21, 0, 0x3, 4).row(1, 2, 0, 0, 0x3, 0);
    play(module);
    tick(6);
    writes.clear();
    std::vector<std::uint16_t> fnumbers;
    for (int i = 0; i < 9; ++i) {
        tick();
        fnumbers.push_back(chipWord(0) & 0x3FF);
    }
    // 514 up to 544 by 4, the last step cut short at the target.
    EXPECT_EQ(fnumbers, (std::vector<std::uint16_t>{518, 522, 526, 530, 534, 538, 542, 544, 544}));
    EXPECT_EQ(chipWord(0), NOTE_TABLE[21]);
    EXPECT_EQ(player.channels[0].rowNote, 21);
    EXPECT_EQ(player.channels[0].baseNote, 21);
    // The note itself was never struck: the key stayed down, no forced key write.
    for (const OplWrite& w : writes)
        EXPECT_FALSE(w.reg == 0xB0 && !(w.value & 0x20));
}

TEST_F(EffectsTest, TonePortamentoWithoutSpeedOrDistanceWritesNothing) {
    struct Case {
        int note, parameter;
    };
    // Speed 0 after a reset keeps the pitch; a target equal to the pitch needs no step.
    for (Case c : {Case{30, 0x00}, Case{20, 0x10}}) {
        module.row(1, 0, 20, LOUD).row(1, 1, c.note, 0, 0x3, c.parameter);
        play(module);
        tick(6);
        writes.clear();
        tick(6);
        EXPECT_TRUE(writes.empty()) << c.note;
        EXPECT_EQ(chipWord(0), NOTE_TABLE[20]);
    }
}

TEST_F(EffectsTest, TonePortamentoFasterThanTheDistanceLandsExactly) {
    // 514 to 544 at 100 a tick, within the block.
    module.row(1, 0, 20, LOUD).row(1, 1, 21, 0, 0x3, 100);
    play(module);
    tick(7);
    EXPECT_EQ(chipWord(0), NOTE_TABLE[21]);
    tick(5);
    EXPECT_EQ(chipWord(0), NOTE_TABLE[21]);
}

TEST_F(EffectsTest, PortamentoAcrossABlockOvershootsForOneTick) {
    play(module);
    player.oplShadow[0xA0] = 0x58;  // key on, block 1, F-number 600
    player.oplShadow[0xB0] = 0x26;
    player.channels[0].portamentoTarget = 0x2680;  // block 1, F-number 640
    player.channels[0].portamentoSpeed = 60;
    stepPortamento(player, 0);
    EXPECT_EQ(chipWord(0), 0x294A);  // block 2, F-number 330: just above the target
    stepPortamento(player, 0);
    EXPECT_EQ(chipWord(0), 0x2680);
    // A released channel counts as below its target and is raised.
    player.oplShadow[0xB0] = 0x06;
    stepPortamento(player, 0);
    EXPECT_EQ(chipWord(0), 0x095E);
}

TEST_F(EffectsTest, VibratoSwingsUpTo29StepsAroundTheFrequency) {
    module.row(1, 0, 40, LOUD, 0x4, 0x1F);
    for (int r = 1; r < 11; ++r)
        module.row(1, r, 0, 0, 0x4, 0x00);  // 00: keep speed and depth
    play(module);
    std::vector<int> offsets;
    for (int i = 0; i < 64; ++i) {
        tick();
        offsets.push_back((chipWord(0) & 0x3FF) - (NOTE_TABLE[40] & 0x3FF));
    }
    EXPECT_EQ(player.channels[0].frequency, NOTE_TABLE[40]);
    EXPECT_EQ(offsets[0], -((15 * 24) >> 7));  // phase 1
    EXPECT_EQ(offsets[15], -29);               // phase 16, the bottom
    EXPECT_EQ(offsets[47], 29);                // phase 48, the top
    EXPECT_EQ(offsets[63], 0);                 // phase 0 again
    EXPECT_EQ(*std::min_element(offsets.begin(), offsets.end()), -29);
    EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 29);
}

TEST_F(EffectsTest, VolumeSlideCarriesQuarterSteps) {
    struct Case {
        std::uint8_t instrument;
        int parameter;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {LOUD, 0x0F, {3, 7, 11, 15, 18, 22}},      // quieter by 15/4 a tick
        {QUIET, 0xF0, {59, 55, 51, 48, 44, 40}},   // louder by the same
        {QUIET, 0x12, {62, 62, 62, 62, 61, 61}},   // louder by 1/4: the low nibble is ignored
        {NEARLY, 0x0F, {63, 63, 63, 63, 63, 63}},  // held at the quiet end
        {LOUD, 0xF0, {0, 0, 0, 0, 0, 0}},          // held at the loud end
    };
    for (const Case& c : cases) {
        module.row(1, 0, 20, c.instrument, 0xA, c.parameter);
        play(module);
        EXPECT_EQ(modulatorLevels(6), c.levels) << std::hex << c.parameter;
        EXPECT_EQ(reg(0x43) & 0x3F, c.levels.back());
    }
}

TEST_F(EffectsTest, VolumeSlideWithPortamentoAndWithVibrato) {
    module.row(1, 0, 20, QUIET, 0x4, 0x23).row(1, 1, 21, 0, 0x3, 4).row(1, 2, 0, 0, 0x5, 0x40);
    module.row(1, 3, 0, 0, 0x6, 0x04);
    play(module);
    tick(12);
    // The vibrato of row 0 left the chip 5 steps low (phase 12); row 1 glides up from there.
    EXPECT_EQ(chipWord(0) & 0x3FF, 514 - 5 + 6 * 4);
    tick(6);  // effect 5: louder by a quarter of 4 a tick, the glide lands on note 21
    EXPECT_EQ(player.channels[0].modulatorLevel, 57);
    EXPECT_EQ(chipWord(0), NOTE_TABLE[21]);
    tick(6);  // effect 6: quieter again, vibrato on with the stored speed 2 and depth 3
    EXPECT_EQ(player.channels[0].modulatorLevel, 63);
    EXPECT_EQ(player.channels[0].vibratoPhase, 24);
    EXPECT_EQ(player.channels[0].frequency, NOTE_TABLE[21]);
    EXPECT_EQ(chipWord(0) & 0x3FF, 544 - ((3 * 180) >> 7));
}

TEST_F(EffectsTest, SetVolumeTakesTheComplementOfTheParameter) {
    struct Case {
        int parameter, attenuation;
    };
    for (Case c : {Case{0x40, 0}, Case{0x3F, 0}, Case{0x00, 63}, Case{0x20, 31}}) {
        module.row(1, 0, 20, LOUD, 0xC, c.parameter);
        play(module);
        tick();
        EXPECT_EQ(player.channels[0].modulatorLevel, c.attenuation) << c.parameter;
        EXPECT_EQ(player.channels[0].carrierLevel, c.attenuation);
        EXPECT_EQ(player.channels[0].effect, 0xC);  // it does not end itself
        writes.clear();
        tick(5);
        EXPECT_TRUE(writes.empty());  // the same levels again stay off the chip
    }
}

TEST_F(EffectsTest, KeyOffEffectActsOnceAndEndsItself) {
    module.row(1, 0, 20, LOUD, 0x8, 0x33).row(1, 1, 0, 0, 0x7, 0x55);
    play(module);
    tick();
    EXPECT_EQ(reg(0xB0) & 0x20, 0);
    EXPECT_EQ(player.channels[0].effect, 0);
    EXPECT_EQ(player.channels[0].effectParameter, 0);
    tick(6);
    // Effect 7 does nothing and stays.
    EXPECT_EQ(player.channels[0].effect, 7);
    EXPECT_EQ(player.channels[0].effectParameter, 0x55);
}

class SongEffectsTest : public EffectsTest {
  protected:
    void SetUp() override {
        EffectsTest::SetUp();
        module = ModuleBuilder(3);
        module.instrument(LOUD, testInstrument(0, 0)).length(3).order(0, 0).order(1, 1).order(2, 2);
        module.track(0, 0, 1).track(0, 1, 2).track(1, 0, 3).track(2, 0, 3);
    }
    MusicPosition position() const { return musicPosition(player, 0); }
};

TEST_F(SongEffectsTest, PatternBreakStartsTheNextPatternAtTheDecimalRow) {
    struct Case {
        int parameter, row;
    };
    for (Case c : {Case{0x15, 15}, Case{0x00, 0}, Case{0x63, 63}, Case{0x99, 63}, Case{0xF0, 63}}) {
        module.row(1, 0, 0, 0, 0xD, c.parameter);
        play(module);
        tick();
        EXPECT_EQ(player.slots[0].breakPending, 1);
        EXPECT_EQ(player.channels[0].effect, 0);  // ends itself
        tick(5);
        EXPECT_EQ(position().orderPosition, 1) << std::hex << c.parameter;
        EXPECT_EQ(position().row, c.row) << std::hex << c.parameter;
    }
}

TEST_F(SongEffectsTest, JumpAndBreakInOneRowLeaveTheHigherChannelsRow) {
    struct Case {
        int effect0, parameter0, effect1, parameter1, order, row;
    };
    const Case cases[] = {
        {0xD, 0x20, 0xB, 2, 2, 0},   // the jump in channel 1 resets the row
        {0xB, 2, 0xD, 0x20, 2, 20},  // the break in channel 1 sets it
        {0xB, 0, 0x0, 0x00, 0, 0},   // a jump back to the start
        {0xB, 9, 0x0, 0x00, 2, 0},   // beyond the song: its last position
    };
    for (const Case& c : cases) {
        module.row(1, 5, 0, 0, c.effect0, c.parameter0).row(2, 5, 0, 0, c.effect1, c.parameter1);
        play(module);
        tick(6 * 6);
        EXPECT_EQ(position().orderPosition, c.order);
        EXPECT_EQ(position().row, c.row);
        EXPECT_EQ(player.slots[0].breakRow, 0);
        EXPECT_EQ(player.slots[0].jumpPending, 0);
    }
}

TEST_F(SongEffectsTest, SpeedEffectSetsTicksPerRow) {
    struct Case {
        int parameter, speed;
    };
    for (Case c : {Case{0x06, 6}, Case{0x03, 3}, Case{0x00, 1}, Case{0x1F, 31}, Case{0x7D, 6}}) {
        module.row(1, 0, 0, 0, 0xF, c.parameter);
        play(module);
        tick();
        EXPECT_EQ(position().speed, c.speed) << c.parameter;
        EXPECT_EQ(player.channels[0].effect, 0);
        // The new speed already counts on the tick that read it.
        EXPECT_EQ(position().row, c.speed == 1 ? 1 : 0);
    }
    // A tempo without the player's timer changes nothing.
    EXPECT_EQ(machine->timer.divisor, 65536u);
}

TEST_F(SongEffectsTest, TempoEffectProgramsTheTimerOnceItIsInstalled) {
    EXPECT_EQ(tempoDivisor(125), 23863);
    EXPECT_EQ(tempoDivisor(175), 17045);
    EXPECT_EQ(tempoDivisor(50), 59659);
    EXPECT_EQ(tempoDivisor(32), 59659);
    struct Case {
        int parameter;
        std::uint32_t divisor;
    };
    for (Case c : {Case{0x7D, 23863}, Case{0x20, 59659}, Case{0xFF, 11697}}) {
        module.row(1, 0, 0, 0, 0xF, c.parameter);
        play(module);
        ASSERT_TRUE(musicService(player, MUSIC_INSTALL_TIMER).ok);
        EXPECT_EQ(machine->timer.divisor, 17045u);  // the module's tempo, 175
        tick();
        EXPECT_EQ(machine->timer.divisor, c.divisor) << c.parameter;
        EXPECT_EQ(position().speed, 6);
        ASSERT_TRUE(musicService(player, MUSIC_SHUTDOWN).ok);
    }
}

}  // namespace
