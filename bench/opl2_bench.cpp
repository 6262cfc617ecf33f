// The FM chip's speed: the nine-channel reference tune rendered from its register script, as
// samples per second and as a multiple of real time (49,716 samples a second), on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "opl2/register_script.h"
#include "reference_tune.h"

namespace {

void BM_Opl2Tune9ch(benchmark::State& state) {
    RegisterScript script;
    if (!loadReferenceTune(state, script)) return;
    std::vector<std::int16_t> samples;
    std::vector<ScriptStatus> statuses;
    for (auto _ : state) {
        runRegisterScript(script, samples, statuses);
        benchmark::DoNotOptimize(samples.data());
    }
    double total = static_cast<double>(script.end) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(total));
    state.counters["x_real_time"] =
        benchmark::Counter(total / OPL_SAMPLE_RATE, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Opl2Tune9ch)->Unit(benchmark::kMillisecond);

}  // namespace
