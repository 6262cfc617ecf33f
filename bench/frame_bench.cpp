// Whole passes of the frame loop on the headless host, as fast as the processor allows.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/frame_loop.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"

namespace {

// BenchRun takes a game from reset through start-up and the start of its music. TitlePass steps
// one such game pass after pass, so its state carries over from iteration to iteration.
struct BenchRun {
    HeadlessHost host;
    // Members are destroyed in reverse order, so the game goes before its machine, and the machine
    // before its host.
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;
    BenchRun() {
        resetMachine(*machine, &host);
        game = std::make_unique<Game>(*machine);
        startUp(*game);
        startMusic(*game);
    }
};

void TitlePass(benchmark::State& state) {
    BenchRun run;
    for (auto _ : state)
        benchmark::DoNotOptimize(runFramePass(*run.game));
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TitlePass);

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        // The timed loop also covers startMusic and the freeing of the game.
        BenchRun run;
        benchmark::DoNotOptimize(run.game->video.clouds.cloudMapA[12345]);
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
