// What states cost: the size of a state, the time to save one and to load one (a state of every
// pass is what rewind and a frontend's run-ahead ask for: 0.7 ms is 5 % of a 14.3 ms frame), and
// the busy headless game with the chip in step and a state saved at every one of its steps,
// against the same game with the chip alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "busy_key_script.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "machine/chip_in_step.h"
#include "state/state_file.h"

namespace {

// The busy game with a chip in step, in one place.
struct Rig {
    HeadlessHost host;
    Machine machine;
    Game game{machine};
    ChipInStep chip;
};

std::unique_ptr<Rig> busyRig() {
    auto rig = std::make_unique<Rig>();
    KeyScriptError error;
    parseKeyScript(busyKeyScript(), rig->host.keys.script, error);
    resetMachine(rig->machine, &rig->host);
    resetChipInStep(rig->chip);
    attachChipInStep(rig->machine.opl, rig->chip);
    return rig;
}

// A state in the thick of play: retrace 3,000 of the busy game.
std::unique_ptr<Rig> rigInPlay() {
    auto rig = busyRig();
    runToRetrace(rig->game, 3000);
    return rig;
}

void StateSize(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(stateFixedSize());
    state.counters["fixed_bytes"] = static_cast<double>(stateFixedSize());
    state.counters["state_bytes"] = static_cast<double>(stateBodySize());
}
BENCHMARK(StateSize);

void SaveState(benchmark::State& state) {
    auto rig = rigInPlay();
    StateKeys keys;
    std::vector<std::uint8_t> bytes;
    std::string error;
    for (auto _ : state) {
        saveState(rig->game, rig->chip, keys, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(SaveState)->Unit(benchmark::kMicrosecond);

void LoadState(benchmark::State& state) {
    auto rig = rigInPlay();
    StateKeys keys;
    std::vector<std::uint8_t> bytes;
    std::string error;
    saveState(rig->game, rig->chip, keys, bytes, error);
    for (auto _ : state) {
        bool loaded = loadState(bytes, rig->game, rig->chip, keys, error);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(LoadState)->Unit(benchmark::kMicrosecond);

// The whole busy game, the chip in step; with `saving`, a state (the fixed part) after every step.
void busyGame(benchmark::State& state, bool saving) {
    std::uint64_t retraces = 0;
    std::vector<std::uint8_t> bytes;
    StateKeys keys;
    std::string error;
    for (auto _ : state) {
        auto rig = busyRig();
        while (stepProgram(rig->game) != ProgramPhase::ENDED) {
            if (!saving) continue;
            keys.heldOrder = rig->host.keys.heldOrder;
            saveState(rig->game, rig->chip, keys, bytes, error);
        }
        retraces += rig->machine.nextRetrace - 1;
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(retraces) / 70.086, benchmark::Counter::kIsRate);
}

void BusyGameChipInStep(benchmark::State& state) {
    busyGame(state, false);
}
BENCHMARK(BusyGameChipInStep)->Unit(benchmark::kMillisecond);

void BusyGameSavingEveryStep(benchmark::State& state) {
    busyGame(state, true);
}
BENCHMARK(BusyGameSavingEveryStep)->Unit(benchmark::kMillisecond);

}  // namespace
