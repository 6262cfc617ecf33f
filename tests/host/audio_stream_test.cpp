// The live audio stream on a simulated clock: a device whose crystal runs off its nominal rate,
// taking its own buffer size, plays the chip for a long run; the timeline stays locked to machine
// time (no drift), the tone comes out at its true pitch, and nothing underruns or arrives late.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/audio_stream.h"
#include "machine/opl2_card.h"

namespace {

constexpr int FRAMES = 256;
constexpr double NOMINAL = 48000;

struct DeviceCase {
    double clockError;  // how far the device's true rate is from nominal
    double seconds;
    int frames = FRAMES;  // the buffer the device chose
};

// A carrier sine of exactly 128 chip samples a cycle (388.43 Hz), keyed on at 100 ms.
void queueTone(AudioStream& stream) {
    const std::pair<std::uint8_t, std::uint8_t> writes[] = {
        {0x20, 0x01}, {0x40, 0x3F}, {0x60, 0x00}, {0x80, 0x00}, {0x23, 0x21},
        {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F}, {0xA0, 0x00}, {0xB0, 0x32}};
    std::uint64_t t = 100000;
    for (auto [reg, value] : writes)
        audioQueueWrite(stream, t++, reg, value);
}

TEST(AudioStream, LocksToMachineTimeWhateverTheDeviceClock) {
    for (const DeviceCase c : {DeviceCase{0.0, 30},
                               {+0.0004, 120},
                               {-0.003, 60},
                               {+0.04, 30},
                               {0.0, 30, 1024},
                               {-0.003, 30, 2048}}) {
        auto stream = std::make_unique<AudioStream>();
        audioStreamInit(*stream, NOMINAL, FRAMES);
        audioStreamSetDevice(*stream, NOMINAL, c.frames);
        queueTone(*stream);

        const double trueRate = NOMINAL * (1 + c.clockError);
        const std::int64_t origin = 1'000'000'000;  // steady-clock ns of machine time 0
        std::vector<float> buffer(static_cast<std::size_t>(c.frames));
        long long crossings = 0, measuredFrames = 0;
        float last = 0;
        const long long total = static_cast<long long>(c.seconds * trueRate / c.frames);
        for (long long k = 0; k < total; ++k) {
            // The callback of buffer k comes when the device has played k buffers.
            auto now = origin + static_cast<std::int64_t>(1e9 * k * c.frames / trueRate);
            // The machine has settled no further than the wall clock: the least it keeps ahead
            // (it runs a retrace's frame at a time, up to 14.3 ms ahead just after one).
            auto machineNow = static_cast<std::uint64_t>((now - origin) / 1000);
            audioPublishClock(*stream, origin, machineNow);
            audioRender(*stream, buffer.data(), c.frames, now);
            if (static_cast<double>(k) * c.frames < (c.seconds - 10) * trueRate) continue;
            for (float v : buffer) {
                if (last < 0 && v >= 0) ++crossings;
                last = v;
            }
            measuredFrames += c.frames;
        }
        const AudioCounters& counters = stream->counters;
        SCOPED_TRACE(testing::Message()
                     << "clock " << c.clockError << ", " << c.frames << " frames");
        EXPECT_EQ(counters.underruns.load(), 0u);
        EXPECT_EQ(counters.lateWrites.load(), 0u);
        EXPECT_EQ(counters.resyncs.load(), 0u);
        EXPECT_EQ(counters.gaps.load(), 0u);
        // Locked: the chip position trails machine time by the fixed latency, within 0.2 ms.
        EXPECT_LT(std::fabs(stream->error) / OPL_SAMPLE_RATE, 0.0002);
        // The tone, over the last 10 s as the device plays it: 388.43 Hz of wall-clock time.
        double pitch =
            static_cast<double>(crossings) / (static_cast<double>(measuredFrames) / trueRate);
        EXPECT_NEAR(pitch, OPL_SAMPLE_RATE / 128, 0.2);
    }
}

TEST(AudioStream, WritesBeforeTheMachineSettlesCountAsUnderrunsAndLate) {
    auto stream = std::make_unique<AudioStream>();
    audioStreamInit(*stream, NOMINAL, FRAMES);
    const std::int64_t origin = 0;
    std::vector<float> buffer(FRAMES);
    std::int64_t now = 0;
    // The machine runs along for a second, then stalls: its time stands still while the wall
    // clock goes on, and a write of the stalled frame comes half a second late.
    std::uint64_t stalled = 0;
    for (int k = 0; k < 400; ++k, now += static_cast<std::int64_t>(1e9 * FRAMES / NOMINAL)) {
        auto machine = static_cast<std::uint64_t>(now / 1000);
        if (k >= 200) {
            if (stalled == 0) stalled = machine;
            machine = stalled;
        }
        audioPublishClock(*stream, origin, machine + 14268);
        if (k == 300) audioQueueWrite(*stream, machine, 0xB0, 0x32);
        audioRender(*stream, buffer.data(), FRAMES, now);
    }
    EXPECT_GT(stream->counters.underruns.load(), 0u);
    EXPECT_EQ(stream->counters.lateWrites.load(), 1u);
    // No bound set (the web host's stream): the latency stays where it was.
    EXPECT_EQ(stream->counters.latencyRaises.load(), 0u);
    EXPECT_EQ(stream->latencyUs, stream->baseLatencyUs);
}

// A device at its nominal rate playing the 388.43 Hz tone while the machine settles its time
// as `settledAt` says (machine time settled at wall-clock time t, both in microseconds).
struct LoadedRun {
    std::unique_ptr<AudioStream> stream = std::make_unique<AudioStream>();
    std::int64_t nowUs = 0;
    float last = 0;
    LoadedRun() {
        audioStreamInit(*stream, NOMINAL, FRAMES);
        stream->latencyBoundUs = AUDIO_LATENCY_MAX_US;
        queueTone(*stream);
    }
    // Plays `seconds`; returns the tone's zero crossings a second heard meanwhile.
    template <typename Settled>
    double play(double seconds, Settled settledAt) {
        std::vector<float> buffer(FRAMES);
        long long crossings = 0;
        const long long callbacks = static_cast<long long>(seconds * NOMINAL / FRAMES);
        for (long long k = 0; k < callbacks; ++k) {
            nowUs += static_cast<std::int64_t>(1e6 * FRAMES / NOMINAL);
            audioPublishClock(*stream, 0, settledAt(static_cast<std::uint64_t>(nowUs)));
            audioRender(*stream, buffer.data(), FRAMES, nowUs * 1000);
            for (float v : buffer) {
                if (last < 0 && v >= 0) ++crossings;
                last = v;
            }
        }
        return static_cast<double>(crossings) / seconds;
    }
};

// Every two seconds the machine's thread is held up for `stall` us: its settled time stands
// still meanwhile, then catches up with the wall clock.
auto stallsEveryTwoSeconds(std::uint64_t stall) {
    return [stall](std::uint64_t t) {
        std::uint64_t period = t % 2'000'000;
        return period < stall ? t - period : t;
    };
}

TEST(AudioStream, UnderLoadTheLatencyGrowsByStepsInsteadOfUnderrunning) {
    LoadedRun run;
    AudioStream& stream = *run.stream;
    const double base = stream.latencyUs;
    const double bufferUs = 1e6 * FRAMES / NOMINAL;
    const double sampleUs = 1e6 / OPL_SAMPLE_RATE;
    auto keepingUp = [](std::uint64_t t) { return t; };
    run.play(5, keepingUp);  // settles and locks
    EXPECT_EQ(stream.counters.latencyRaises.load(), 0u);

    // Stalls of 60 ms: the first one raises the latency by whole 10 ms steps until a buffer
    // rendered at the end of a stall needs no unsettled time; the later ones find it enough (it
    // keeps one step to spare). Nothing underruns, the tone keeps its pitch.
    run.play(20, stallsEveryTwoSeconds(60'000));
    const std::uint64_t raises = stream.counters.latencyRaises.load();
    EXPECT_GE(raises, 1u);
    EXPECT_LE(raises, 6u);
    const double most = stream.mostLatencyUs;
    const double raised = most - base;
    EXPECT_GE(most, 60'000 + bufferUs);
    EXPECT_LE(most, 60'000 + bufferUs + AUDIO_LATENCY_STEP_US);
    EXPECT_NEAR(raised, std::round(raised / AUDIO_LATENCY_STEP_US) * AUDIO_LATENCY_STEP_US,
                static_cast<double>(raises) * sampleUs)
        << "whole steps, each to the chip sample below";
    EXPECT_GE(stream.latencyUs, most - 1000) << "it keeps what the load needs";
    EXPECT_NEAR(run.play(10, stallsEveryTwoSeconds(60'000)), OPL_SAMPLE_RATE / 128, 0.2);
    EXPECT_EQ(stream.counters.latencyRaises.load(), raises) << "no raise once it is enough";
    EXPECT_EQ(stream.counters.underruns.load(), 0u);
    EXPECT_EQ(stream.counters.lateWrites.load(), 0u);
    EXPECT_EQ(stream.counters.resyncs.load(), 0u);
    EXPECT_LT(std::fabs(stream.error) / OPL_SAMPLE_RATE, 0.0005);

    // The load gone: it gives the latency back, 1 ms a second at most, down to the base.
    const double high = stream.latencyUs;
    run.play(20, keepingUp);
    EXPECT_LT(stream.latencyUs, high - 5000);
    EXPECT_GE(stream.latencyUs, high - 20'000);
    run.play(60, keepingUp);
    EXPECT_EQ(stream.latencyUs, base);
    EXPECT_NEAR(run.play(10, keepingUp), OPL_SAMPLE_RATE / 128, 0.2);
    EXPECT_EQ(stream.mostLatencyUs, most);
    EXPECT_EQ(stream.counters.latencyRaises.load(), raises);
    EXPECT_EQ(stream.counters.underruns.load(), 0u);

    // A stall longer than the bound: the latency stops at 120 ms, and what is left underruns.
    run.play(4, stallsEveryTwoSeconds(200'000));
    EXPECT_NEAR(stream.latencyUs, AUDIO_LATENCY_MAX_US, sampleUs);
    EXPECT_GT(stream.counters.underruns.load(), 0u);
}

}  // namespace

// A stream that goes on from a loaded chip (a state saved a minute into the game, a note
// sounding): it plays that note from the state's moment on, locked as from power-on, without
// running the chip again from sample 0 or re-striking anything.
TEST(AudioStream, GoesOnFromALoadedChipAtItsOwnSample) {
    constexpr std::uint64_t STATE_US = 60'000'000;
    auto chip = std::make_unique<Ym3812>();
    ym3812Reset(*chip);
    const std::pair<std::uint8_t, std::uint8_t> tone[] = {
        {0x20, 0x01}, {0x40, 0x3F}, {0x60, 0x00}, {0x80, 0x00}, {0x23, 0x21},
        {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F}, {0xA0, 0x00}, {0xB0, 0x32}};
    for (auto [reg, value] : tone)
        ym3812Write(*chip, reg, value);
    std::vector<std::int16_t> made(oplSampleAt(STATE_US));
    ym3812Generate(*chip, made.data(), made.size());

    auto stream = std::make_unique<AudioStream>();
    audioStreamInit(*stream, NOMINAL, FRAMES);
    audioStreamResume(*stream, *chip);
    EXPECT_EQ(stream->chipPosition, oplSampleAt(STATE_US));
    const std::int64_t origin = 1'000'000'000;
    std::vector<float> buffer(FRAMES);
    long long crossings = 0, heard = 0;
    float last = 0;
    const long long total = static_cast<long long>(5 * NOMINAL / FRAMES);
    for (long long k = 0; k < total; ++k) {
        // The loaded run's machine time starts at the state's and follows the wall clock.
        auto now = origin + static_cast<std::int64_t>(1e9 * k * FRAMES / NOMINAL) +
                   static_cast<std::int64_t>(STATE_US) * 1000;
        auto machineNow = static_cast<std::uint64_t>((now - origin) / 1000);
        audioPublishClock(*stream, origin, machineNow);
        audioRender(*stream, buffer.data(), FRAMES, now);
        if (k * FRAMES < NOMINAL) continue;  // the first second: the timeline takes hold
        for (float v : buffer) {
            if (last < 0 && v >= 0) ++crossings;
            last = v;
            heard += v != 0;
        }
    }
    EXPECT_EQ(stream->counters.resyncs.load(), 0u);
    EXPECT_EQ(stream->counters.underruns.load(), 0u);
    EXPECT_GT(heard, 0);
    EXPECT_NEAR(static_cast<double>(crossings) / 4.0, OPL_SAMPLE_RATE / 128, 1.0);
    // It stands where the machine does, less the latency: not a minute further on.
    EXPECT_LT(stream->chipPosition, oplSampleAt(STATE_US + 5'100'000));
    EXPECT_GT(stream->chipPosition, oplSampleAt(STATE_US + 4'800'000));
}

TEST(AudioStream, AfterALoadItGoesOnFromTheLoadedChipWithoutAClickOrCatchingUp) {
    // The tone plays for 2 s; the chip as it stood at 1 s is kept (a state's). At 2 s the game
    // goes back to it: held silent, then resumed from that chip with the clock's origin moved.
    auto stream = std::make_unique<AudioStream>();
    audioStreamInit(*stream, NOMINAL, FRAMES);
    queueTone(*stream);
    std::vector<float> out;
    std::vector<float> buffer(FRAMES);
    std::int64_t nowNs = 0, originNs = 0;
    const auto step = static_cast<std::int64_t>(1e9 * FRAMES / NOMINAL);
    auto render = [&](double seconds) {
        for (int k = 0; k < static_cast<int>(seconds * NOMINAL / FRAMES); ++k) {
            nowNs += step;
            audioPublishClock(*stream, originNs,
                              static_cast<std::uint64_t>(nowNs - originNs) / 1000);
            audioRender(*stream, buffer.data(), FRAMES, nowNs);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
    };
    auto largestStep = [&](std::size_t from, std::size_t to) {
        float most = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            most = std::max(most, std::fabs(out[i] - out[i - 1]));
        return most;
    };
    render(1.0);
    const Ym3812 kept = *stream->chip;
    render(1.0);
    const float playing = largestStep(out.size() - 48000, out.size());
    ASSERT_GT(playing, 0.001f) << "the tone plays";

    const std::size_t held = out.size();
    audioStreamHold(*stream);
    const std::uint64_t queued = stream->head.load();
    audioQueueWrite(*stream, 2'000'000, 0xB0, 0x00);
    EXPECT_EQ(stream->head.load(), queued) << "writes while held are dropped";
    render(0.1);
    EXPECT_LE(largestStep(held - 1, out.size()), playing) << "it fades out, no step";
    EXPECT_LT(std::fabs(out.back()), 1e-6f);

    // Machine time goes on from the kept chip's moment, now.
    const std::size_t resumed = out.size();
    const auto keptUs =
        static_cast<std::int64_t>(static_cast<double>(kept.samples) * 1e6 / OPL_SAMPLE_RATE) + 1;
    originNs = nowNs - keptUs * 1000;
    audioStreamResume(*stream, kept);
    const std::uint64_t resyncs = stream->counters.resyncs.load();
    render(1.0);
    std::size_t first = resumed;
    while (first < out.size() && out[first] == 0.0f)
        ++first;
    const double silentMs = 1000.0 * static_cast<double>(first - resumed) / NOMINAL;
    EXPECT_GT(silentMs, 20.0) << "nothing from before the loaded moment";
    EXPECT_LT(silentMs, 50.0) << "the latency, and no more";
    EXPECT_LE(largestStep(resumed, first + 480), playing) << "it fades in, no step";
    EXPECT_GT(largestStep(out.size() - 24000, out.size()), 0.5f * playing) << "the tone again";
    EXPECT_EQ(stream->counters.resyncs.load(), resyncs) << "no jump of the timeline";
    // The chip made a second of samples from the kept moment (less the latency): no catching up.
    const double made = static_cast<double>(stream->chipPosition - kept.samples) / OPL_SAMPLE_RATE;
    EXPECT_NEAR(made, 1.0 - stream->latencyUs / 1e6, 0.01);
}
