// A whole headless game as a player under a key script plays it: 20,000 retraces of fire held
// most of the time, steering, Alt now and then, Space taps (pauses, new games after a game over),
// then Esc, from start-up to exit: passes of the frame loop a second, and how many times real time
// (70.086 retraces a second) the run goes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"

namespace {

constexpr std::uint64_t BUSY_RETRACES = 20000;

// Segments of 4..43 retraces, each with a fresh choice of held keys (its own small generator, so
// that the script does not depend on the game's).
std::string busyKeyScript() {
    const char* const keys[] = {"ctrl", "alt", "up", "down", "left", "right"};
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    std::string script;
    bool held[6] = {};
    for (std::uint64_t r = 2; r + 50 < BUSY_RETRACES;) {
        const std::uint32_t vertical = next(3), horizontal = next(3);
        const bool want[6] = {next(10) < 8,  next(5) == 0,    vertical == 1,
                              vertical == 2, horizontal == 1, horizontal == 2};
        for (int k = 0; k < 6; ++k)
            if (want[k] != held[k]) {
                script += std::to_string(r) + (want[k] ? " +" : " -") + keys[k] + "\n";
                held[k] = want[k];
            }
        const std::uint64_t length = 4 + next(40);
        if (next(12) == 0 && length > 4) {
            script += std::to_string(r + 1) + " +space\n";
            script += std::to_string(r + 3) + " -space\n";
        }
        r += length;
    }
    return script + std::to_string(BUSY_RETRACES) + " +esc\n";
}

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
