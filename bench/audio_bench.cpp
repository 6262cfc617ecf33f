// The live audio path as the window host's callback runs it: the nine-channel reference tune's
// register writes through the queue, the chip, and the resampler to 48 kHz, on a simulated
// clock. The multiple of real time says how little of a core the audio thread takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/audio_stream.h"
#include "opl2/register_script.h"
#include "reference_tune.h"

namespace {

void BM_AudioCallbackTune9ch(benchmark::State& state) {
    RegisterScript script;
    if (!loadReferenceTune(state, script)) return;
    constexpr int FRAMES = 256;
    constexpr double RATE = 48000;
    const double seconds = static_cast<double>(script.end) / OPL_SAMPLE_RATE;
    const long long buffers = static_cast<long long>(seconds * RATE / FRAMES);
    std::vector<float> out(FRAMES);
    auto stream = std::make_unique<AudioStream>();
    for (auto _ : state) {
        state.PauseTiming();
        audioStreamInit(*stream, RATE, FRAMES);
        // Each write at the first microsecond that falls in its sample.
        for (const ScriptItem& item : script.items)
            audioQueueWrite(*stream, (item.position * 72000000 + OPL_CLOCK_HZ - 1) / OPL_CLOCK_HZ,
                            item.reg, item.value);
        audioPublishClock(*stream, 0, UINT64_MAX / 2);
        state.ResumeTiming();
        for (long long k = 0; k < buffers; ++k)
            audioRender(*stream, out.data(), FRAMES,
                        static_cast<std::int64_t>(1e9 * static_cast<double>(k) * FRAMES / RATE));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_real_time"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioCallbackTune9ch)->Unit(benchmark::kMillisecond);

}  // namespace
