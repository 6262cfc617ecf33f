// The sound captures from outside: a headless run writes a WAV, a VGM and a register log of the
// same register writes; the log played through the chip model gives the WAV sample for sample,
// runs are deterministic, and an output that cannot be written stops the run before it starts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/sound_capture.h"
#include "machine/opl2_card.h"
#include "opl2/register_script.h"
#include "support/capture_reading.h"
#include "support/run_binary.h"

namespace {

struct CapturedRun {
    std::string dir;
    RunResult result;
    std::string wav, vgm, log;
};

CapturedRun runWithCaptures(const std::vector<std::string>& extra = {}) {
    CapturedRun run;
    run.dir = makeTempDir();
    std::vector<std::string> arguments = {"--headless", "--frames", "420",       "--wav", "a.wav",
                                          "--vgm",      "a.vgm",    "--opl-log", "a.log"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    run.result = runQuorven(arguments, run.dir);
    run.wav = readFile(run.dir + "/a.wav");
    run.vgm = readFile(run.dir + "/a.vgm");
    run.log = readFile(run.dir + "/a.log");
    return run;
}

TEST(SoundCaptures, LogThroughTheChipGivesTheWavAndTheVgmHasTheSameWrites) {
    CapturedRun run = runWithCaptures();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

    RegisterScript script;
    std::string error;
    ASSERT_TRUE(parseRegisterScript(run.log, script, error)) << error;
    // The player resets the chip at start-up and shutdown: 248 writes each at least.
    EXPECT_GT(script.items.size(), 2u * 248u);
    // 420 retraces of 14,268 us and the shutdown: just under six seconds of chip samples.
    EXPECT_GE(script.end, oplSampleAt(420 * 14268));

    WavFile wav;
    ASSERT_TRUE(readWav(run.wav, wav));
    EXPECT_EQ(wav.rate, 49716u);
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.bits, 16u);
    EXPECT_EQ(wav.dataSize, 2 * wav.samples.size());
    std::vector<std::int16_t> samples;
    std::vector<ScriptStatus> statuses;
    runRegisterScript(script, samples, statuses);
    ASSERT_EQ(samples.size(), wav.samples.size());
    EXPECT_TRUE(samples == wav.samples);

    VgmFile vgm;
    ASSERT_TRUE(readVgm(run.vgm, vgm, error)) << error;
    expectVgmLayout(vgm, run.vgm.size());
    EXPECT_EQ(vgm.totalSamples, vgmSampleAt(script.end));
    std::vector<VgmWrite> expected;
    for (const ScriptItem& item : script.items)
        expected.push_back({vgmSampleAt(item.position), item.reg, item.value});
    EXPECT_TRUE(vgm.writes == expected);
}

TEST(SoundCaptures, TwoRunsGiveTheSameFilesAndNoCardGivesSilence) {
    CapturedRun first = runWithCaptures();
    CapturedRun second = runWithCaptures();
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    EXPECT_TRUE(first.wav == second.wav);
    EXPECT_TRUE(first.vgm == second.vgm);
    EXPECT_TRUE(first.log == second.log);

    CapturedRun silent = runWithCaptures({"--no-sound"});
    ASSERT_EQ(silent.result.exitCode, 0) << silent.result.err;
    RegisterScript script;
    std::string error;
    ASSERT_TRUE(parseRegisterScript(silent.log, script, error)) << error;
    EXPECT_TRUE(script.items.empty());
    WavFile wav;
    ASSERT_TRUE(readWav(silent.wav, wav));
    EXPECT_EQ(wav.samples.size(), script.end);
    for (std::int16_t s : wav.samples)
        ASSERT_EQ(s, 0);
}

TEST(SoundCaptures, ThePauseLetsStruckNotesRingOn) {
    // A game started at retrace 100, paused from 300 to 500: the frame loop (and the music)
    // stands still, the chip does not.
    std::string dir = makeTempDir();
    writeFile(dir + "/keys.txt", "100 +ctrl\n102 -ctrl\n300 +space\n500 -space\n");
    RunResult run = runQuorven({"--headless", "--frames", "600", "--input", "keys.txt", "--wav",
                                "a.wav", "--opl-log", "a.log"},
                               dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    RegisterScript script;
    std::string error;
    ASSERT_TRUE(parseRegisterScript(readFile(dir + "/a.log"), script, error)) << error;
    WavFile wav;
    ASSERT_TRUE(readWav(readFile(dir + "/a.wav"), wav));
    auto at = [](std::uint64_t retrace) { return oplSampleAt(retrace * 14268); };
    std::size_t during = 0, after = 0;
    for (const ScriptItem& item : script.items) {
        if (item.position >= at(305) && item.position < at(498)) ++during;
        if (item.position >= at(500)) ++after;
    }
    EXPECT_EQ(during, 0u);
    EXPECT_GT(after, 0u);
    auto level = [&](std::uint64_t from, std::uint64_t to) {
        double sum = 0;
        for (std::uint64_t i = at(from); i < at(to); ++i)
            sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
        return std::sqrt(sum / static_cast<double>(at(to) - at(from)));
    };
    EXPECT_GT(level(305, 330), 100.0);  // the notes go on sounding
}

TEST(SoundCaptures, AnUnwritableCaptureStopsTheRunBeforeItStarts) {
    for (const char* option : {"--wav", "--vgm", "--opl-log"}) {
        std::string dir = makeTempDir();
        RunResult run = runQuorven(
            {"--headless", "--frames", "5", "--trace", "t.jsonl", option, "missing/x.out"}, dir);
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_NE(run.err.find("cannot write missing/x.out"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/t.jsonl")) << option;
    }
}

}  // namespace
