// The live audio stream on a simulated clock: a device whose crystal runs off its nominal rate,
// taking its own buffer size, plays the chip for a long run; the timeline stays locked to machine
// time (no drift), the tone comes out at its true pitch, and nothing underruns or arrives late.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/audio_stream.h"

namespace {

constexpr int FRAMES = 256;
constexpr double NOMINAL = 48000;

struct DeviceCase {
    double clockError;  // how far the device's true rate is from nominal
    double seconds;
    int frames = FRAMES;  // the buffer the device chose
};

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
        // A carrier sine of exactly 128 chip samples a cycle (388.43 Hz), keyed on at 100 ms.
        const std::pair<std::uint8_t, std::uint8_t> writes[] = {
            {0x20, 0x01}, {0x40, 0x3F}, {0x60, 0x00}, {0x80, 0x00}, {0x23, 0x21},
            {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F}, {0xA0, 0x00}, {0xB0, 0x32}};
        std::uint64_t t = 100000;
        for (auto [reg, value] : writes)
            audioQueueWrite(*stream, t++, reg, value);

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
}

}  // namespace
