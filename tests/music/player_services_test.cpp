/*
 * Drives the player through musicService and checks its state, its register writes, machine time
 * and the timer. The fixture supplies a machine and a write recorder; the tests go through init,
 * load, start and tick in that order and then look at what one more service changes. Failed calls
 * are held to a strict standard by comparing text snapshots of the player before and after. The
 * timer tests let machine time run, so the sequencer is driven by the installed interrupt handler
 * instead of direct ticks.
 */
#include "music/player_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "machine/services.h"
#include "player_fixture.h"

namespace {

// Every field of the player, for "nothing changed" checks.
std::string describe(const MusicPlayer& p) {
    // The int casts print byte fields as numbers instead of characters. Module pointers are
    // printed as addresses, so a snapshot shows which image a slot holds but not a change to its
    // bytes.
    std::ostringstream out;
    for (int r = 1; r < 0xF6; ++r)
        out << int(p.oplShadow[r]) << ',';
    for (const ChannelState& c : p.channels)
        out << '|' << int(c.active) << ',' << int(c.instrument) << ',' << int(c.rowNote) << ','
            << int(c.baseNote) << ',' << int(c.modulatorLevel) << ',' << int(c.carrierLevel) << ','
            << int(c.vibratoPhase) << ',' << int(c.vibratoSpeed) << ',' << int(c.vibratoDepth)
            << ',' << int(c.effect) << ',' << int(c.effectParameter) << ',' << c.frequency << ','
            << c.slideOffset << ',' << c.portamentoTarget << ',' << c.portamentoSpeed << ','
            << int(c.arpeggioSpeed) << ',' << int(c.arpeggioPosition) << ','
            << int(c.arpeggioCountdown) << ',' << int(c.volumeSlideFraction) << ',' << int(c.slot);
    // '#' first appears here, after the registers and channels. The test that unloads a
    // never-started slot cuts the text at that sign, so keep it out of the parts above.
    for (const ModuleSlot& s : p.slots)
        out << '#' << int(s.orderPosition) << ',' << int(s.speed) << ',' << int(s.tick) << ','
            << int(s.row) << ',' << static_cast<const void*>(s.patternTracks) << ','
            << int(s.jumpPending) << ',' << int(s.jumpTarget) << ',' << int(s.breakRow) << ','
            << int(s.breakPending) << ',' << static_cast<const void*>(s.module.image) << ','
            << int(s.module.trackCount) << ',' << int(s.stopped);
    out << '/' << int(p.masterVolume) << ',' << int(p.currentTick) << ',' << int(p.currentSlot)
        << ',' << p.tempo << ',' << p.tempoSetsTimer << ',' << p.timerVectorSaved << ','
        << p.savedTimerVector << ',' << p.timerInstalled;
    return out.str();
}

// The members are public because the case table's lambdas reach them through a ServicesTest
// reference, which protected access would not allow from a test's derived class.
class ServicesTest : public PlayerTest {
  public:
    ModuleBuilder song{1};  // all nine channels
    ModuleBuilder solo{1};  // channel 0 only
    ModuleBuilder high{1};  // channels 4..8

    void SetUp() override {
        // The base must run first: it resets the machine, ties the player to it and hooks up the
        // recorder.
        PlayerTest::SetUp();
        // Channels 0 and 5 share track 1, whose row 0 plays note 20 on instrument 1. The other
        // channels have track number 0 and stay without notes.
        song.instrument(1, testInstrument(0, 0)).track(0, 0, 1).track(0, 5, 1).row(1, 0, 20, 1);
        solo.mask(0x8000).tempo(125);
        // 0x0F80 sets bits 11..7, which are channels 4..8.
        high.mask(0x0F80).tempo(4);
    }
    MusicArgs slotArgs(std::uint8_t slot) {
        MusicArgs args;
        args.slot = slot;
        return args;
    }
    // The arguments carry a pointer into the builder's bytes, so the builder must outlive the call
    // that uses them.
    MusicArgs moduleArgs(std::uint8_t slot, const ModuleBuilder& module) {
        MusicArgs args = slotArgs(slot);
        args.module = module.data();
        args.moduleSize = module.size();
        return args;
    }
    MusicArgs levelArgs(std::uint16_t level) {
        MusicArgs args;
        args.level = level;
        return args;
    }
    // Slot 0 playing `song` after one tick.
    void playing() {
        // play() does not tick, so this one tick is what reads row 0 and puts the note on the
        // chip.
        play(song);
        tick();
    }
    // Slot 3 holds the song but is not started, so its channels are inactive and slot 0 is empty.
    void loadedOnly() {
        init();
        ASSERT_TRUE(load(song, 3).ok);
    }
};

TEST_F(ServicesTest, EveryServiceAndItsFailures) {
    struct Case {
        const char* name;
        // Arguments are made by a function because they point at the builders of the running test,
        // which the table reaches through the reference it is given.
        std::function<void(ServicesTest&)> prepare;
        std::uint16_t service;
        std::function<MusicArgs(ServicesTest&)> args;
        bool ok;
        std::uint8_t code;
        bool unchanged;  // state, chip and machine time exactly as before
    };
    auto none = [](ServicesTest&) { return MusicArgs{}; };
    auto slot = [](std::uint8_t s) { return [s](ServicesTest& t) { return t.slotArgs(s); }; };
    auto whilePlaying = [](ServicesTest& t) { t.playing(); };
    auto withLoaded = [](ServicesTest& t) { t.loadedOnly(); };
    auto afterInit = [](ServicesTest& t) { t.init(); };
    // Numbers 8 and 9 succeed and do nothing, while 11 and 65535 are refused. Detection is not
    // marked unchanged, since it writes to the chip and takes time even when it fails. The load
    // over a playing channel uses an empty slot, so the refusal comes from channel 0, which the
    // solo module claims while the song plays on it. Volume 64 after init changes nothing because
    // init already set 64 and no channel is active.
    const Case cases[] = {
        {"number 11", whilePlaying, 11, none, false, 0, true},
        {"number 65535", whilePlaying, 65535, none, false, 0, true},
        {"number 8", whilePlaying, 8, none, true, 0, true},
        {"number 9", whilePlaying, 9, none, true, 0, true},
        {"detect", afterInit, MUSIC_DETECT, none, true, 0, false},
        {"detect without card", [](ServicesTest& t) { t.machine->opl.connected = false; },
         MUSIC_DETECT, none, false, OPL_DETECT_FAILURE, false},
        {"load slot 9", afterInit, MUSIC_LOAD_MODULE,
         [](ServicesTest& t) { return t.moduleArgs(9, t.solo); }, false, 0, true},
        {"load slot 255", afterInit, MUSIC_LOAD_MODULE,
         [](ServicesTest& t) { return t.moduleArgs(255, t.solo); }, false, 0, true},
        {"load into a held slot", withLoaded, MUSIC_LOAD_MODULE,
         [](ServicesTest& t) { return t.moduleArgs(3, t.solo); }, false, 0, true},
        {"load over a playing channel", whilePlaying, MUSIC_LOAD_MODULE,
         [](ServicesTest& t) { return t.moduleArgs(1, t.solo); }, false, 0, true},
        {"load no image", afterInit, MUSIC_LOAD_MODULE, slot(1), false, 0, true},
        {"load a block shorter than the header", afterInit, MUSIC_LOAD_MODULE,
         [](ServicesTest& t) {
             MusicArgs args = t.moduleArgs(1, t.solo);
             args.moduleSize = MODULE_TRACKS - 1;
             return args;
         },
         false, 0, true},
        {"unload slot 9", whilePlaying, MUSIC_UNLOAD_MODULE, slot(9), false, 0, true},
        {"unload an empty slot", whilePlaying, MUSIC_UNLOAD_MODULE, slot(1), false, 0, true},
        {"start slot 9", withLoaded, MUSIC_START, slot(9), false, 0, true},
        {"start an empty slot", withLoaded, MUSIC_START, slot(0), false, 0, true},
        {"volume 65", whilePlaying, MUSIC_SET_VOLUME,
         [](ServicesTest& t) { return t.levelArgs(65); }, false, 0, true},
        {"volume 64 after init", afterInit, MUSIC_SET_VOLUME,
         [](ServicesTest& t) { return t.levelArgs(64); }, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The machine is shared by the cases, so the player is replaced and the card reconnected;
        // the case without a card leaves it unplugged.
        player = MusicPlayer{};
        player.machine = machine.get();
        machine->opl.connected = true;
        c.prepare(*this);
        MusicArgs args = c.args(*this);
        // The snapshot, the time and the cleared write list come after the preparation, so its own
        // effects are not counted.
        std::string before = describe(player);
        std::uint64_t time = machine->time;
        writes.clear();
        MusicResult result = musicService(player, c.service, args);
        EXPECT_EQ(result.ok, c.ok);
        // The code is compared on failure only; the 0 in the successful rows is a filler.
        if (!c.ok) {
            EXPECT_EQ(result.code, c.code);
        }
        if (c.unchanged) {
            EXPECT_EQ(describe(player), before);
            EXPECT_EQ(machine->time, time);
            EXPECT_TRUE(writes.empty());
        }
    }
}

// Init gives back full volume and idle channels but leaves slot 0 occupied and stopped, so a new
// load into it is refused until it is unloaded.
TEST_F(ServicesTest, InitResetsChipAndPlayerButKeepsTheModules) {
    playing();
    player.masterVolume = 20;
    writes.clear();
    ASSERT_TRUE(musicService(player, MUSIC_INIT).ok);
    // One chip reset: 245 registers zeroed, then three set.
    EXPECT_EQ(writes.size(), 248u);
    EXPECT_EQ(player.masterVolume, 64);
    for (const ChannelState& c : player.channels) {
        EXPECT_EQ(c.active, 0);
        EXPECT_EQ(c.frequency, 0);
        EXPECT_EQ(c.slot, 0);
    }
    EXPECT_EQ(player.slots[0].stopped, 1);
    EXPECT_TRUE(hasModule(player.slots[0].module));
    EXPECT_FALSE(load(solo, 0).ok);  // still occupied
}

TEST_F(ServicesTest, LoadHandsTheMasksChannelsToTheSlot) {
    init();
    ASSERT_TRUE(load(song, 2).ok);
    // Taking channels 4..8 from slot 2 is allowed because they are not active yet; the same claim
    // on a playing channel is refused. Loading makes no chip writes.
    ASSERT_TRUE(musicService(player, MUSIC_LOAD_MODULE, moduleArgs(5, high)).ok);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(player.channels[c].slot, c >= 4 ? 5 : 2) << c;  // loaded channels pass on
        EXPECT_EQ(player.channels[c].active, 0);
    }
    EXPECT_EQ(player.slots[5].stopped, 1);
    // The tempo belongs to the player and not to the slot, so 4 replaces the song's 175.
    EXPECT_EQ(player.tempo, 4);  // the module loaded last
    EXPECT_TRUE(writes.empty());
}

TEST_F(ServicesTest, StartMakesTheChannelsActiveAndTheNextTickReadsRowZero) {
    init();
    ASSERT_TRUE(load(song).ok);
    // Both fields are changed before the start to show which one it resets: speed returns to 6,
    // while breakRow stays 7 and the next tick still reads row 0.
    player.slots[0].speed = 3;
    player.slots[0].breakRow = 7;
    ASSERT_TRUE(start().ok);
    for (const ChannelState& c : player.channels)
        EXPECT_EQ(c.active, 1);
    EXPECT_EQ(player.slots[0].stopped, 0);
    EXPECT_EQ(player.slots[0].speed, 6);
    EXPECT_EQ(player.slots[0].breakRow, 7);  // left alone
    EXPECT_TRUE(writes.empty());
    tick();
    // The whole frequency word is compared, key-on bit included.
    EXPECT_EQ(chipWord(0), NOTE_TABLE[20]);
    EXPECT_EQ(chipWord(5), NOTE_TABLE[20]);  // channel 5 plays track 1 as well
    EXPECT_EQ(chipWord(1), 0);
}

TEST_F(ServicesTest, UnloadSilencesAPlayingSlot) {
    playing();
    writes.clear();
    ASSERT_TRUE(musicService(player, MUSIC_UNLOAD_MODULE, slotArgs(0)).ok);
    EXPECT_FALSE(hasModule(player.slots[0].module));
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(player.channels[c].active, 0);
        EXPECT_EQ(player.channels[c].slot, 0);
        // Zero here clears the key-on bit along with the octave and the high frequency bits. FFh
        // in the 60h registers is the fastest attack and decay, so the note does not ring on.
        EXPECT_EQ(reg(0xB0 + c), 0);
        EXPECT_EQ(reg(0x60 + OPERATOR_OFFSETS[c]), 0xFF);
    }
    EXPECT_FALSE(writes.empty());
    EXPECT_TRUE(load(solo, 0).ok);
}

TEST_F(ServicesTest, UnloadOfANeverStartedSlotFailsButEmptiesIt) {
    loadedOnly();
    // The part before the first '#' covers registers and channels. The slot part is left out
    // because the slot does change: its module is removed.
    std::string channels = describe(player).substr(0, describe(player).find('#'));
    MusicResult result = musicService(player, MUSIC_UNLOAD_MODULE, slotArgs(3));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(hasModule(player.slots[3].module));
    EXPECT_EQ(describe(player).substr(0, describe(player).find('#')), channels);
    EXPECT_TRUE(writes.empty());
    // The slot can be loaded again even though the unload reported failure.
    EXPECT_TRUE(load(song, 3).ok);
}

TEST_F(ServicesTest, UnloadFailsForChannelsThatPassedToAnotherSlot) {
    init();
    ASSERT_TRUE(load(song, 0).ok);
    // Channel 0 passes to slot 1 while nothing is active, so this load is accepted. The unload of
    // slot 0 then reports failure, yet its module is gone and channel 3 stays active; callers
    // cannot read the failure as "nothing happened".
    ASSERT_TRUE(load(solo, 1).ok);  // channel 0 now belongs to slot 1
    ASSERT_TRUE(start(0).ok);
    EXPECT_FALSE(musicService(player, MUSIC_UNLOAD_MODULE, slotArgs(0)).ok);
    EXPECT_FALSE(hasModule(player.slots[0].module));
    EXPECT_EQ(player.channels[3].active, 1);
}

TEST_F(ServicesTest, VolumeChangeReachesThePlayingChannels) {
    playing();
    writes.clear();
    ASSERT_TRUE(musicService(player, MUSIC_SET_VOLUME, levelArgs(32)).ok);
    EXPECT_EQ(player.masterVolume, 32);
    // 40h and 43h are the two operators of channel 0. The low six bits are an attenuation, so the
    // instrument's level 0 is loudest and 32 is quieter.
    EXPECT_EQ(reg(0x43) & 0x3F, 32);
    EXPECT_EQ(reg(0x40) & 0x3F, 32);
    EXPECT_EQ(reg(0x40) & 0xC0, 0x40);  // the instrument's key-scale bits stay
}

TEST_F(ServicesTest, TheTimerVectorIsSavedOnceAndPutBackAtShutdown) {
    const FarPointer original = machine->vectorTable[TIMER_INTERRUPT];
    init();
    // The second init finds a different vector but must keep the first one saved, or shutdown
    // would put back 0x12345678.
    machine->vectorTable[TIMER_INTERRUPT] = 0x12345678;
    init();
    EXPECT_EQ(player.savedTimerVector, original);
    ASSERT_TRUE(musicService(player, MUSIC_SHUTDOWN).ok);
    EXPECT_EQ(machine->vectorTable[TIMER_INTERRUPT], original);
    EXPECT_EQ(machine->timer.divisor, 65536u);
    // Init and shutdown alone leave this flag off; installing the timer turns it on.
    EXPECT_FALSE(player.tempoSetsTimer);
}

TEST_F(ServicesTest, ShutdownLeavesASilentChipAndTheStandardTimer) {
    playing();
    ASSERT_TRUE(musicService(player, MUSIC_INSTALL_TIMER).ok);
    writes.clear();
    ASSERT_TRUE(musicService(player, MUSIC_SHUTDOWN).ok);
    for (int r = 1; r <= 0xF5; ++r) {
        // These are the values a chip reset leaves behind: three registers set and the others
        // zero.
        std::uint8_t held = r == 0x01 ? 0x20 : r == 0x08 ? 0x40 : r == 0xBD ? 0xC0 : 0x00;
        EXPECT_EQ(reg(r), held) << std::hex << r;
    }
    // The silencing first, then the 248 writes of the reset.
    ASSERT_GE(writes.size(), 248u);
    // Counting back 248 from the end finds the start of the reset, however many silencing writes
    // came before it.
    EXPECT_EQ(writes[writes.size() - 248].reg, 0x01);
    EXPECT_EQ(writes.back().reg, 0xBD);
    EXPECT_EQ(machine->timer.divisor, 65536u);
    EXPECT_EQ(machine->vectorTable[TIMER_INTERRUPT], player.savedTimerVector);
    EXPECT_TRUE(machine->interruptsEnabled);
    EXPECT_TRUE(player.tempoSetsTimer);  // never cleared
    EXPECT_EQ(player.slots[0].stopped, 1);
}

TEST_F(ServicesTest, InstallingTheTimerAppliesTheModulesTempo) {
    struct Case {
        int tempo;
        std::uint32_t divisor;
        int speed;
    };
    // The tick rate is tempo * 2 / 5, and the divisor is the 1193182 Hz timer clock over that
    // rate, rounded down: tempo 125 gives 50 Hz and 23863. Tempos 40 and 32 would ask for 16 and
    // 12.8 Hz but get the 20 Hz divisor of tempo 50. Tempos 4 and 0 are taken as a speed instead,
    // with 0 raised to 1, and the timer stays at its standard divisor.
    const Case cases[] = {{125, 23863, 6}, {175, 17045, 6}, {50, 59659, 6}, {40, 59659, 6},
                          {32, 59659, 6},  {4, 65536, 4},   {0, 65536, 1}};
    for (const Case& c : cases) {
        // The tempo must be set before play(), because the player takes it over when the module is
        // loaded.
        song.tempo(c.tempo);
        play(song);
        // Planted so that the check below can see the install clear it.
        player.channels[0].effect = 0xA;
        ASSERT_TRUE(musicService(player, MUSIC_INSTALL_TIMER).ok);
        EXPECT_EQ(machine->timer.divisor, c.divisor) << c.tempo;
        EXPECT_EQ(player.slots[player.currentSlot].speed, c.speed) << c.tempo;
        EXPECT_EQ(player.channels[0].effect, 0);
        EXPECT_TRUE(player.tempoSetsTimer);
        // The upper 16 bits of a far pointer are its segment.
        EXPECT_EQ(machine->vectorTable[TIMER_INTERRUPT] >> 16, HANDLER_SEGMENT);
        EXPECT_NE(machine->vectorTable[TIMER_INTERRUPT], player.savedTimerVector);
        // Needed in each round: the next play() makes a fresh player whose init saves the vector
        // it finds, and that must be the machine's own.
        ASSERT_TRUE(musicService(player, MUSIC_SHUTDOWN).ok);
    }
}

TEST_F(ServicesTest, InstallBeforeInitStillLetsShutdownRestoreTheVector) {
    const FarPointer original = machine->vectorTable[TIMER_INTERRUPT];
    // Installing has to save the old vector itself, and the later init must not replace it with
    // the player's handler.
    ASSERT_TRUE(musicService(player, MUSIC_INSTALL_TIMER).ok);
    ASSERT_TRUE(musicService(player, MUSIC_INIT).ok);
    EXPECT_EQ(player.savedTimerVector, original);
    ASSERT_TRUE(musicService(player, MUSIC_SHUTDOWN).ok);
    EXPECT_EQ(machine->vectorTable[TIMER_INTERRUPT], original);
}

TEST_F(ServicesTest, TheInstalledTimerDrivesTheSequencerAtTheTempoRate) {
    struct Case {
        int tempo;
        int ticksPerSecond;
    };
    for (Case c : {Case{175, 70}, Case{125, 50}, Case{50, 20}}) {
        song.tempo(c.tempo);
        play(song);
        ASSERT_TRUE(musicService(player, MUSIC_INSTALL_TIMER).ok);
        // The second is counted from the moment the timer was loaded, so the time spent in the
        // setup calls does not shift the tick count.
        const std::uint64_t loaded = machine->timer.periodStart;
        const std::uint32_t biosTicks = machine->biosTicks;
        advanceTime(*machine, loaded + 1000000);
        MusicPosition at = musicPosition(player, 0);
        // With speed 6, 70 ticks are 11 rows and 4 ticks. Rounding the divisor down lets the last
        // tick fall inside the second: 70 * 17045 = 1193150 clocks of 1193182. The song's 64 rows
        // last 384 ticks, so the position does not wrap.
        EXPECT_EQ(at.row * 6 + at.tick, c.ticksPerSecond) << c.tempo;
        EXPECT_EQ(machine->biosTicks, biosTicks);  // the old handler is not chained
        EXPECT_EQ(chipWord(0), NOTE_TABLE[20]);
        ASSERT_TRUE(musicService(player, MUSIC_SHUTDOWN).ok);
        // Back on the machine's own handler at 18.2 Hz.
        const std::uint64_t now = machine->time;
        advanceTime(*machine, now + 1000000);
        // At 65536 clocks a tick, 18 whole ticks fit in a second. The count can start from the
        // value read before the song, since it stood still while the player's handler was
        // installed.
        EXPECT_EQ(machine->biosTicks - biosTicks, 18u);
    }
}

}  // namespace
