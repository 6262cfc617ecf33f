// The FM chip's speed: the nine-channel reference tune rendered from its register script, as
// samples per second and as a multiple of real time (49,716 samples a second), on one core.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opl2/register_script.h"

namespace {

void BM_Opl2Tune9ch(benchmark::State& state) {
    std::ifstream in(QUORVEN_SHARED_DIR "/opl2/vectors/29_tune_9ch.txt");
    if (!in) {
        state.SkipWithError("no vectors");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    RegisterScript script;
    std::string error;
    if (!parseRegisterScript(text.str(), script, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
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
