// The three sound captures of a register script driven through the machine's ports: the WAV holds
// the chip's samples at the positions machine time gives, the register log played back through
// the chip gives the WAV exactly, and the VGM carries the same writes at 44.1 kHz positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/output_file.h"
#include "app/sound_capture.h"
#include "machine/machine.h"
#include "opl2/register_script.h"
#include "support/capture_reading.h"
#include "support/run_binary.h"

namespace {

struct TimedWrite {
    std::uint64_t time;  // machine time in microseconds
    std::uint8_t reg, value;
};

// A pure carrier sine on channel 0 (F-number 200h, block 4: exactly 128 samples a cycle), keyed
// on at 5 ms, off at 12 ms, with a timer write in between that must not disturb the sound.
const TimedWrite SCRIPT[] = {
    {1000, 0x20, 0x01}, {1000, 0x40, 0x3F}, {1000, 0x60, 0x00}, {1000, 0x80, 0x00},
    {1000, 0x23, 0x21}, {1000, 0x43, 0x00}, {1000, 0x63, 0xF0}, {1000, 0x83, 0x0F},
    {1000, 0xA0, 0x00}, {5000, 0xB0, 0x32}, {8000, 0x04, 0x80}, {12000, 0xB0, 0x12},
};
constexpr std::uint64_t END_TIME = 20000;

// The first outputs of that sine after its key-on, as the chip gives them.
constexpr std::int16_t SINE_START[] = {213, 413, 612, 808, 1004, 1196, 1384, 1572};

struct Captured {
    std::string wav, vgm, log;
    std::vector<std::uint64_t> dataTimes;  // machine time of each data write
};

Captured capture() {
    std::string dir = makeTempDir();
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, nullptr);
    SoundCapture sound;
    OutputFile wav, vgm, log;
    std::string error;
    EXPECT_TRUE(openOutput(wav, dir + "/a.wav", error)) << error;
    EXPECT_TRUE(openOutput(vgm, dir + "/a.vgm", error)) << error;
    EXPECT_TRUE(openOutput(log, dir + "/a.log", error)) << error;
    sound.wav = &wav;
    sound.vgm = &vgm;
    sound.oplLog = &log;
    auto chip = std::make_unique<ChipInStep>();
    resetChipInStep(*chip);
    EXPECT_TRUE(attachChipInStep(machine->opl, *chip));
    sound.chip = chip.get();
    EXPECT_TRUE(startSoundCapture(sound, machine->opl, false));
    Captured result;
    for (const TimedWrite& write : SCRIPT) {
        if (machine->time < write.time) advanceTime(*machine, write.time);
        out(*machine, OPL_INDEX_PORT, write.reg);
        result.dataTimes.push_back(machine->time);
        out(*machine, OPL_DATA_PORT, write.value);
    }
    advanceTime(*machine, END_TIME);
    finishSoundCapture(sound, machine->time);
    for (OutputFile* output : {&wav, &vgm, &log})
        EXPECT_TRUE(commitOutput(*output, error)) << error;
    result.wav = readFile(dir + "/a.wav");
    result.vgm = readFile(dir + "/a.vgm");
    result.log = readFile(dir + "/a.log");
    return result;
}

TEST(SoundCapture, ACardWithNoRoomForItFailsEveryCapture) {
    std::string dir = makeTempDir();
    Opl2Card card;
    int ignored = 0;
    auto ignore = [](void*, std::uint64_t, std::uint8_t, std::uint8_t) {};
    for (int i = 0; i < OPL_MAX_LISTENERS; ++i)
        ASSERT_TRUE(oplAddListener(card, ignore, &ignored));
    SoundCapture sound;
    OutputFile wav, log;
    std::string error;
    ASSERT_TRUE(openOutput(wav, dir + "/a.wav", error)) << error;
    ASSERT_TRUE(openOutput(log, dir + "/a.log", error)) << error;
    sound.wav = &wav;
    sound.oplLog = &log;
    auto chip = std::make_unique<ChipInStep>();
    resetChipInStep(*chip);
    sound.chip = chip.get();
    EXPECT_FALSE(startSoundCapture(sound, card, false));
    for (OutputFile* output : {&wav, &log}) {
        EXPECT_FALSE(commitOutput(*output, error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.log"));
}

TEST(SoundCapture, WavHoldsTheChipOutputAtMachineTimePositions) {
    Captured c = capture();
    WavFile wav;
    ASSERT_TRUE(readWav(c.wav, wav));
    const std::uint64_t samples = oplSampleAt(END_TIME);  // 994
    ASSERT_EQ(samples, 994u);
    EXPECT_EQ(wav.format, 1u);
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.rate, 49716u);
    EXPECT_EQ(wav.byteRate, 99432u);
    EXPECT_EQ(wav.blockAlign, 2u);
    EXPECT_EQ(wav.bits, 16u);
    EXPECT_EQ(wav.dataSize, 2 * samples);
    EXPECT_EQ(wav.riffSize, 36 + 2 * samples);
    ASSERT_EQ(wav.samples.size(), samples);

    // The key-on data write happens at 5001 us (after its index write): chip sample 248.
    const std::uint64_t keyOn = oplSampleAt(c.dataTimes[9]);
    ASSERT_EQ(keyOn, 248u);
    for (std::uint64_t i = 0; i < keyOn; ++i)
        ASSERT_EQ(wav.samples[i], 0) << i;
    for (std::size_t i = 0; i < std::size(SINE_START); ++i)
        EXPECT_EQ(wav.samples[keyOn + i], SINE_START[i]) << i;
    // One cycle is 128 samples; the timer write does not touch the sound.
    for (std::uint64_t i = keyOn + 128; i < oplSampleAt(c.dataTimes[11]); ++i)
        ASSERT_EQ(wav.samples[i], wav.samples[i - 128]) << i;
}

TEST(SoundCapture, RegisterLogPlayedThroughTheChipGivesTheWav) {
    Captured c = capture();
    RegisterScript script;
    std::string error;
    ASSERT_TRUE(parseRegisterScript(c.log, script, error)) << error;
    ASSERT_EQ(script.items.size(), std::size(SCRIPT));
    for (std::size_t i = 0; i < std::size(SCRIPT); ++i) {
        EXPECT_EQ(script.items[i].position, oplSampleAt(c.dataTimes[i])) << i;
        EXPECT_EQ(script.items[i].reg, SCRIPT[i].reg) << i;
        EXPECT_EQ(script.items[i].value, SCRIPT[i].value) << i;
    }
    EXPECT_EQ(script.end, oplSampleAt(END_TIME));
    std::vector<std::int16_t> samples;
    std::vector<ScriptStatus> statuses;
    runRegisterScript(script, samples, statuses);
    WavFile wav;
    ASSERT_TRUE(readWav(c.wav, wav));
    EXPECT_EQ(samples, wav.samples);
}

TEST(SoundCapture, VgmHeaderAndWritesFollowTheLayout) {
    Captured c = capture();
    VgmFile vgm;
    std::string error;
    ASSERT_TRUE(readVgm(c.vgm, vgm, error)) << error;
    expectVgmLayout(vgm, c.vgm.size());
    // 994 chip samples are 881 samples at 44.1 kHz.
    EXPECT_EQ(vgm.totalSamples, 881u);
    std::vector<VgmWrite> expected;
    for (std::size_t i = 0; i < std::size(SCRIPT); ++i)
        expected.push_back(
            {vgmSampleAt(oplSampleAt(c.dataTimes[i])), SCRIPT[i].reg, SCRIPT[i].value});
    EXPECT_EQ(vgm.writes, expected);
    EXPECT_EQ(vgm.writes[9].position, 219u);  // the key-on at chip sample 248
}

// A capture that begins at a loaded state first sets every register written so far, in register
// order, the keys struck last: a channel keyed on, a drum keyed, and registers never written left
// out.
TEST(SoundCapture, RegisterSetupSetsWhatWasWrittenKeysLast) {
    auto chip = std::make_unique<ChipInStep>();
    resetChipInStep(*chip);
    const RegisterWrite written[] = {
        {0xBD, 0x31}, {0xB2, 0x31}, {0x01, 0x20}, {0xA2, 0x44}, {0xB3, 0x05}};
    for (const RegisterWrite& write : written) {
        ym3812Write(chip->chip, write.reg, write.value);
        chip->written[write.reg] = true;
    }
    std::vector<std::pair<int, int>> setup;
    for (const RegisterWrite& write : registerSetup(*chip))
        setup.emplace_back(write.reg, write.value);
    const std::vector<std::pair<int, int>> expected = {{0x01, 0x20}, {0xA2, 0x44}, {0xB2, 0x11},
                                                       {0xB3, 0x05}, {0xBD, 0x20}, {0xB2, 0x31},
                                                       {0xBD, 0x31}};
    EXPECT_EQ(setup, expected);
}

}  // namespace
