// What the window's rewind costs: the busy headless game with the chip in step and a keyframe
// kept as the window keeps them (against the same game without: the cost a pass), the memory the
// ring holds for its 32 seconds, and a step back of two retraces, what each picture shown while
// rewinding costs (a keyframe loaded, up to an interval of passes played forward).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_rewind.h"
#include "busy_key_script.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "machine/chip_in_step.h"
#include "state/state_file.h"

namespace {

struct History : HostObserver {
    std::vector<KeyEvent> events;
    void retraceStarted(Machine&, std::uint64_t) override {}
    void keyDelivered(const KeyEvent& event) override { events.push_back(event); }
};

struct Rig {
    HeadlessHost host;
    History history;
    Machine machine;
    Game game{machine};
    ChipInStep chip;
    GameRewind rewind;
};

std::unique_ptr<Rig> busyRig() {
    auto rig = std::make_unique<Rig>();
    KeyScriptError error;
    parseKeyScript(busyKeyScript(), rig->host.keys.script, error);
    rig->host.observer = &rig->history;
    resetMachine(rig->machine, &rig->host);
    resetChipInStep(rig->chip);
    attachChipInStep(rig->machine.opl, rig->chip);
    return rig;
}

// Steps to `retrace` with a keyframe kept after each step, as a window run does.
void playWithKeyframes(Rig& rig, std::uint64_t retrace) {
    while (rig.machine.nextRetrace <= retrace && stepProgram(rig.game) != ProgramPhase::ENDED)
        keepKeyframe(rig.rewind, rig.game, rig.chip, rig.host.keys.heldOrder);
}

void busyGame(benchmark::State& state, bool keyframes) {
    std::uint64_t retraces = 0;
    for (auto _ : state) {
        auto rig = busyRig();
        if (keyframes)
            playWithKeyframes(*rig, BUSY_RETRACES + HEADLESS_GIVE_UP_RETRACES);
        else
            runProgramToEnd(rig->game);
        retraces += rig->machine.nextRetrace - 1;
    }
    state.counters["us_per_pass"] = benchmark::Counter(
        static_cast<double>(retraces), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(retraces) / 70.086, benchmark::Counter::kIsRate);
}

void BusyGameChipInStepNoKeyframes(benchmark::State& state) {
    busyGame(state, false);
}
BENCHMARK(BusyGameChipInStepNoKeyframes)->Unit(benchmark::kMillisecond);

void BusyGameKeepingKeyframes(benchmark::State& state) {
    busyGame(state, true);
}
BENCHMARK(BusyGameKeepingKeyframes)->Unit(benchmark::kMillisecond);

// The ring after a minute of busy play: its memory, how far back it reaches.
void RewindMemory(benchmark::State& state) {
    auto rig = busyRig();
    playWithKeyframes(*rig, 4300);
    for (auto _ : state)
        benchmark::DoNotOptimize(rewindMemory(rig->rewind.buffer));
    const std::uint64_t reach = stateRetrace(rig->game) - rewindReach(rig->rewind);
    state.counters["MiB"] = static_cast<double>(rewindMemory(rig->rewind.buffer)) / (1 << 20);
    state.counters["seconds_back"] = static_cast<double>(reach) / 70.086;
    state.counters["history_events"] = static_cast<double>(rig->history.events.size());
}
BENCHMARK(RewindMemory);

// Going back two retraces at a time from retrace 4,300 to as far as the ring reaches, again and
// again: the cost of one picture shown while rewinding.
void RewindStepBack(benchmark::State& state) {
    std::unique_ptr<Rig> rig;
    std::vector<std::uint16_t> held;
    for (auto _ : state) {
        if (!rig || stateRetrace(rig->game) < rewindReach(rig->rewind) + 2) {
            state.PauseTiming();
            rig = busyRig();
            playWithKeyframes(*rig, 4300);
            state.ResumeTiming();
        }
        rewindGame(rig->rewind, rig->game, rig->chip, rig->history.events,
                   stateRetrace(rig->game) - 2, held);
    }
}
BENCHMARK(RewindStepBack)->Unit(benchmark::kMicrosecond);

}  // namespace
