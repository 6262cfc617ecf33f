/*
 * Drives the player tick by tick with small hand-built modules and checks when rows, order
 * positions and arpeggio list steps take effect. A test fills the module, passes it to play and
 * then calls tick as often as the timing under test needs. Results are read from three sides: the
 * player's channel state, the frequency words left in the chip registers, and the timed log of
 * register writes. SetUp puts track 1 on channel 0 of pattern 0, so a test with one voice only has
 * to fill rows. The arpeggio tests build on the same fixture and collect baseNote after each tick.
 */
#include "music/sequencer.h"

#include <gtest/gtest.h>

#include <vector>

#include "player_fixture.h"

namespace {

constexpr std::uint8_t PLAIN = 1;   // levels 10 and 20, no arpeggio list
constexpr std::uint8_t LISTED = 2;  // arpeggio list from position 1, one step a tick

class SequencerTest : public PlayerTest {
  protected:
    // The tests fill tracks 1 to 3; track 4 serves further down as one beyond the module.
    ModuleBuilder module{3};

    void SetUp() override {
        PlayerTest::SetUp();
        module.instrument(PLAIN, testInstrument(10, 20))
            .instrument(LISTED, testInstrument(0, 0, 1, 1));
        module.track(0, 0, 1);
    }
    MusicPosition position() const { return musicPosition(player, 0); }
    std::vector<OplWrite> keyWrites(int channel) const {
        std::vector<OplWrite> found;
        for (const OplWrite& w : writes)
            if (w.reg == 0xB0 + channel) found.push_back(w);
        return found;
    }
};

TEST_F(SequencerTest, RowOneIsReadOnTheSeventhTickAtSpeedSix) {
    module.row(1, 0, 20, PLAIN).row(1, 1, 30, PLAIN);
    play(module);
    tick();
    EXPECT_EQ(chipWord(0), NOTE_TABLE[20]);
    // The position moves on at the end of a call, while the row it names is read by the next call.
    // After call 6 the tick has wrapped to 0 and the row is already 1, yet note 20 sounds until
    // call 7.
    for (int call = 2; call <= 6; ++call) {
        tick();
        EXPECT_EQ(chipWord(0), NOTE_TABLE[20]) << call;
        EXPECT_EQ(position().tick, call % 6);
    }
    EXPECT_EQ(position().row, 1);
    tick();
    EXPECT_EQ(chipWord(0), NOTE_TABLE[30]);
    EXPECT_EQ(position().tick, 1);
    EXPECT_EQ(position().speed, 6);
}

TEST_F(SequencerTest, InstrumentWithoutNoteSetsOnlyTheLevels) {
    module.row(1, 0, 0, PLAIN);
    play(module);
    const std::uint64_t before = machine->time;
    tick();
    EXPECT_EQ(player.channels[0].instrument, PLAIN);
    // The whole log is compared, so a key or frequency write caused by the instrument number alone
    // would fail here.
    EXPECT_EQ(writes, accessesFrom(before, {{0x40, 10}, {0x43, 20}}));
}

TEST_F(SequencerTest, NoteWithoutInstrumentStrikesWithTheLastOne) {
    module.row(1, 0, 20, LISTED).row(1, 1, 22, 0);  // the list: row note after row note
    play(module);
    tick(6);
    // The load sets the list to position 1 and each of the six ticks takes one step: 1 + 6 = 7.
    // The next row's reload goes back to 1 and the same tick steps on, which is why 2 is expected
    // below.
    EXPECT_EQ(player.channels[0].arpeggioPosition, 7);
    player.oplShadow[0xC0] = 0;  // so that the reload shows
    writes.clear();
    tick();
    EXPECT_EQ(player.channels[0].arpeggioPosition, 2);  // the list started again
    EXPECT_EQ(player.channels[0].instrument, LISTED);
    EXPECT_EQ(reg(0xC0), 0x0E);
    std::vector<OplWrite> keys = keyWrites(0);
    ASSERT_GE(keys.size(), 2u);
    // The shift binds tighter than the mask: 0x2602 >> 8 is 0x26, and & 0xDF clears the key-on
    // bit, leaving 0x06 with the old pitch.
    EXPECT_EQ(keys[0].value, NOTE_TABLE[20] >> 8 & 0xDF);  // released
    EXPECT_EQ(keys[1].value, NOTE_TABLE[22] >> 8);         // struck
}

TEST_F(SequencerTest, NoteWithoutAnyInstrumentStrikesTheRegistersAsTheyStand) {
    module.row(1, 0, 20, 0);
    play(module);
    const std::uint64_t before = machine->time;
    tick();
    // Note 20 is 0x2602, split into A0h and B0h. The key was up, so no release comes first, and no
    // operator register is touched.
    EXPECT_EQ(writes, accessesFrom(before, {{0xA0, 0x02}, {0xB0, 0x26}}));
}

TEST_F(SequencerTest, EmptyRowClearsTheEffect) {
    module.row(1, 0, 20, PLAIN, 0xC, 0x20).row(1, 1, 0, 0, 0, 0);
    play(module);
    tick(6);
    EXPECT_EQ(player.channels[0].effect, 0xC);
    tick();
    EXPECT_EQ(player.channels[0].effect, 0);
    EXPECT_EQ(player.channels[0].effectParameter, 0);
}

TEST_F(SequencerTest, PatternsFollowTheOrderListAndWrapToTheRestart) {
    module.length(3).restart(1).order(0, 0).order(1, 4).order(2, 7);
    module.track(4, 0, 2).track(7, 0, 3).row(1, 0, 0, 0, 0xF, 0x01);  // speed 1: a row a call
    module.row(2, 0, 30, PLAIN).row(3, 0, 40, PLAIN).row(3, 63, 41, PLAIN);
    play(module);
    tick();
    EXPECT_EQ(position().row, 1);
    tick(63);
    EXPECT_EQ(position().orderPosition, 1);
    EXPECT_EQ(position().row, 0);
    tick();
    EXPECT_EQ(chipWord(0), NOTE_TABLE[30]);
    tick(63);
    EXPECT_EQ(position().orderPosition, 2);
    // These 64 calls play the whole of pattern 7. The wrap happens at the end of the last call, so
    // row 0 of position 1 with its note 30 is not read yet and note 41 from row 63 still stands.
    tick(64);
    EXPECT_EQ(chipWord(0), NOTE_TABLE[41]);
    EXPECT_EQ(position().orderPosition, 1);  // after the last position: the restart
    EXPECT_EQ(position().row, 0);
    EXPECT_EQ(position().speed, 1);
}

TEST_F(SequencerTest, ChannelWithoutTrackKeepsItsLastEffectOffTheFirstTick) {
    module.length(2).order(1, 1).row(1, 63, 20, PLAIN, 0x1, 2);
    play(module);
    tick(64 * 6);
    EXPECT_EQ(position().orderPosition, 1);
    // Row 63 slides by 2 on all six of its ticks, the first included: 12. Pattern 1 gives the
    // channel no track, so the remembered effect skips the first tick and then adds 5 x 2 = 10,
    // which makes 22.
    EXPECT_EQ(player.channels[0].slideOffset, 12);
    tick();
    EXPECT_EQ(player.channels[0].slideOffset, 12);  // first tick: nothing
    tick(5);
    EXPECT_EQ(player.channels[0].slideOffset, 22);
}

TEST_F(SequencerTest, TracksBeyondTheModuleAndNotesBeyond112StayInBounds) {
    module.track(0, 1, 4).track(0, 2, 255).track(0, 3, 2).row(2, 0, 127, PLAIN);
    play(module);
    tick();
    // Note 127 sounds as the top pitch of the table. Channel 3 comes after the two channels with
    // unusable tracks, so this also shows that they do not stop the rest of the row.
    EXPECT_EQ(chipWord(3), NOTE_TABLE[96]);
    EXPECT_EQ(player.channels[1].instrument, 0);
    EXPECT_EQ(player.channels[2].instrument, 0);
    for (const OplWrite& w : writes)
        EXPECT_NE(w.reg, 0xB1);
}

TEST_F(SequencerTest, OnlyTheMasksChannelsPlay) {
    // Only bit 14 is set, and it stands for channel 1. Channel 0 has a track with a note as well,
    // so its silence comes from the mask and not from missing data.
    module.mask(0x4000).track(0, 0, 1).track(0, 1, 2).row(1, 0, 20, PLAIN).row(2, 0, 30, PLAIN);
    play(module);
    tick();
    EXPECT_EQ(player.channels[0].active, 0);
    EXPECT_EQ(player.channels[1].active, 1);
    EXPECT_EQ(chipWord(0), 0);
    EXPECT_EQ(chipWord(1), NOTE_TABLE[30]);
}

class ArpeggioListTest : public SequencerTest {
  protected:
    // Plays note 20 with the LISTED instrument and returns baseNote after each of `count` ticks.
    std::vector<int> baseNotes(int count) {
        module.row(1, 0, 20, LISTED);
        play(module);
        std::vector<int> notes;
        for (int i = 0; i < count; ++i) {
            tick();
            notes.push_back(player.channels[0].baseNote);
        }
        return notes;
    }
};

TEST_F(ArpeggioListTest, EndAtTheFirstPositionChangesNothing) {
    // The 30 beside the end command must not be added to the note; position 0 is how a stopped
    // list shows.
    module.arpeggio(1, 255, 30);
    EXPECT_EQ(baseNotes(3), (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(player.channels[0].arpeggioPosition, 0);
    EXPECT_EQ(chipWord(0), NOTE_TABLE[20]);
}

TEST_F(ArpeggioListTest, NotesAreRelativeOrAbsoluteAndOneJumpIsFollowed) {
    module
        .arpeggio(1, 0, 0)       // the row note
        .arpeggio(2, 45, 4)      // 45..250 are no command: +4
        .arpeggio(3, 0, 101)     // absolute: note 2
        .arpeggio(4, 250, 90)    // 20 + 90 sounds as 96
        .arpeggio(5, 254, 10)    // jump to 10 ...
        .arpeggio(10, 255, 7)    // ... where an end counts as no command: +7
        .arpeggio(11, 254, 12)   // jump to 12 ...
        .arpeggio(12, 254, 200)  // ... where a jump counts as none: absolute 101
        .arpeggio(13, 255, 0);
    // Absolute values count from 99: 101 gives note 2, and 200 gives 101, held to 96. A jump and
    // the entry it lands on share one tick, so tick 5 uses positions 5 and 10, and tick 6 uses 11
    // and 12. Tick 7 meets the end at 13, and 96 stays.
    EXPECT_EQ(baseNotes(8), (std::vector<int>{20, 24, 2, 96, 27, 96, 96, 96}));
    EXPECT_EQ(chipWord(0), NOTE_TABLE[96]);
    EXPECT_EQ(player.channels[0].arpeggioPosition, 0);
}

TEST_F(ArpeggioListTest, CommandsSetWaveformsVolumesAndKeys) {
    module
        .arpeggio(1, 23, 0)    // carrier waveform 1, modulator waveform 2
        .arpeggio(2, 252, 40)  // volume 40, then note 20 + 40
        .arpeggio(3, 251, 70)  // full volume and a fresh strike, no note step
        .arpeggio(4, 253, 0)   // key off, row note
        .arpeggio(5, 10, 0)    // carrier waveform 0 only
        .arpeggio(6, 255, 0);
    module.row(1, 0, 20, LISTED);
    play(module);
    tick();
    EXPECT_EQ(reg(0xE0), 2);
    EXPECT_EQ(reg(0xE3), 1);
    tick();
    // Levels are attenuations, so volume 40 becomes 63 - 40 = 23 on both operators.
    EXPECT_EQ(player.channels[0].modulatorLevel, 23);
    EXPECT_EQ(player.channels[0].carrierLevel, 23);
    // Note 60 is a B at F-number 647: the note step's raise by 0 moves it up a block.
    EXPECT_EQ(chipWord(0), 0x3543);
    writes.clear();
    tick();
    EXPECT_EQ(player.channels[0].modulatorLevel, 0);
    // The 70 beside command 251 is not taken as a note, so 60 from the step before remains.
    EXPECT_EQ(player.channels[0].baseNote, 60);
    // Released and struck again in two back-to-back chip accesses.
    std::vector<OplWrite> keys = keyWrites(0);
    ASSERT_EQ(keys.size(), 2u);
    // The start is taken from the first key write itself, so the match tests the spacing of the
    // two writes, not where in the tick they fall.
    EXPECT_EQ(keys, accessesFrom(keys[0].time - 9, {{0xB0, 0x15}, {0xB0, 0x35}}));
    tick();
    EXPECT_EQ(reg(0xB0) & 0x20, 0);
    EXPECT_EQ(player.channels[0].baseNote, 20);
    EXPECT_EQ(chipWord(0), NOTE_TABLE[20] & ~0x2000);
    tick();
    // Command 10 changes the carrier alone; the modulator keeps waveform 2 from the first step.
    EXPECT_EQ(reg(0xE0), 2);
    EXPECT_EQ(reg(0xE3), 0);
}

TEST_F(ArpeggioListTest, SpeedSetsTicksBetweenSteps) {
    for (int p = 1; p <= 7; ++p)
        module.arpeggio(p, 0, p);
    struct Case {
        std::uint8_t speed;
        std::vector<int> notes;
    };
    const Case cases[] = {{3, {21, 21, 21, 22, 22, 22, 23}},
                          {0, {21, 22, 23, 24, 25, 26, 27}},
                          {200, {21, 22, 23, 24, 25, 26, 27}}};  // negative as a byte
    for (const Case& c : cases) {
        // The first step falls on the first tick whatever the speed, so speed 3 holds 21 for ticks
        // 1 to 3 and reaches 23 on tick 7. Speeds 0 and 200 both step on every tick.
        module.instrument(LISTED, testInstrument(0, 0, 1, c.speed));
        EXPECT_EQ(baseNotes(7), c.notes) << int(c.speed);
    }
}

}  // namespace
