// A whole headless game as a player under a key script plays it: 20,000 retraces of fire held
// most of the time, steering, Alt now and then, Space taps (pauses, new games after a game over),
// then Esc, from start-up to exit: passes of the frame loop a second, and how many times real time
// (70.086 retraces a second) the run goes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "busy_key_script.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"

namespace {

void BusyHeadlessGame(benchmark::State& state) {
    std::vector<KeyEvent> events;
    KeyScriptError error;
    if (!parseKeyScript(busyKeyScript(), events, error)) {
        state.SkipWithError(("key script line " + std::to_string(error.line)).c_str());
        return;
    }
    std::uint64_t passes = 0;
    for (auto _ : state) {
        HeadlessHost host;
        host.keys.script = events;
        auto machine = std::make_unique<Machine>();
        resetMachine(*machine, &host);
        auto game = std::make_unique<Game>(*machine);
        game->passObserver = [](void* count, const Game&) {
            ++*static_cast<std::uint64_t*>(count);
        };
        game->passObserverContext = &passes;
        runProgramToEnd(*game);
    }
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(passes) / 70.086, benchmark::Counter::kIsRate);
}
BENCHMARK(BusyHeadlessGame)->Unit(benchmark::kMillisecond);

}  // namespace
