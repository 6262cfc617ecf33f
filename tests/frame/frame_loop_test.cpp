// The frame loop run in-process on the headless host: state handlers, colour phase, Esc.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"

namespace {

// Each pass adds one entry to all three vectors, so the same index means the same pass in each.
struct Recorder {
    std::vector<std::uint16_t> states, phases;
    std::vector<std::uint64_t> retraces;
};

// Has the plain function form the observer needs; the context must point to a Recorder, as LoopRun
// sets it.
void recordPass(void* context, const Game& game) {
    auto* recorder = static_cast<Recorder*>(context);
    recorder->states.push_back(game.frame.gameState);
    recorder->phases.push_back(game.frame.colourPhase);
    recorder->retraces.push_back(game.machine.vga.retraceSeen);
}

// The order of the members matters: they are destroyed in reverse, so the game goes before the
// machine it refers to, and the machine before its host. The game also keeps a pointer to the
// recorder, so a LoopRun must stay where it was built.
struct LoopRun {
    HeadlessHost host;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;
    Recorder recorder;
    // Stays -1 until start() has run, so it cannot pass for a clean exit.
    int exitCode = -1;

    explicit LoopRun(std::vector<KeyEvent> events, std::uint64_t frames = 0) {
        host.keys.script = std::move(events);
        host.frames = frames;
        resetMachine(*machine, &host);
        game = std::make_unique<Game>(*machine);
        game->passObserver = recordPass;
        game->passObserverContext = &recorder;
    }
    void start() { exitCode = runProgramToEnd(*game); }
};

KeyEvent key(std::uint64_t retrace, std::uint8_t code, bool press) {
    return makeKeyEvent(retrace, code, press);
}

}  // namespace

TEST(FrameLoop, ColourPhaseStaysWithin0To59) {
    LoopRun run({}, 130);
    run.start();
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.recorder.phases.size(), 130u);
    // The first pass records 1, so the 59th holds 59 and the 60th wraps to 0; 130 passes take in a
    // second wrap at the 120th.
    EXPECT_EQ(run.recorder.phases[58], 59);
    EXPECT_EQ(run.recorder.phases[59], 0);
    EXPECT_EQ(run.recorder.phases[119], 0);
}

TEST(FrameLoop, SpaceOnTheGameOverScreenReturnsToTheTitleAndCtrlStartsAgain) {
    LoopRun run({key(5, SC_SPACE, true), key(6, SC_CTRL, true)}, 10);
    run.game->frame.gameState = GAME_OVER;  // as if a game had just ended
    // startUp sets the title state, so enter the loop directly after it.
    try {
        startUp(*run.game);
        run.game->frame.gameState = GAME_OVER;
        runFrameLoop(*run.game);
    } catch (const ProgramExit&) {
    }
    // Index i is the pass of retrace i + 1, so states[3] is the last pass before Space goes down.
    const std::vector<std::uint16_t>& states = run.recorder.states;
    EXPECT_EQ(states[3], GAME_OVER);
    EXPECT_EQ(states[4], TITLE);    // the pass of retrace 5 saw Space
    EXPECT_EQ(states[5], PLAYING);  // Ctrl held: the next title pass starts a game
}

TEST(FrameLoop, AnUnknownStateRunsTheTitleFrame) {
    LoopRun run({key(3, SC_CTRL, true)}, 6);
    startUp(*run.game);
    run.game->frame.gameState = 7;
    runFrameLoop(*run.game);
    // The title frame leaves the unknown value alone until Ctrl arrives at retrace 3.
    EXPECT_EQ(run.recorder.states[1], 7);
    EXPECT_EQ(run.recorder.states[2], PLAYING);  // the title frame's Ctrl test ran
}

TEST(StartUp, WithoutVgaNothingIsChanged) {
    LoopRun run({}, 5);
    run.host.vga = false;
    // Vector 9 is the PC's keyboard interrupt; it is saved before the run to compare with
    // afterwards.
    FarPointer keyboardVector = run.machine->vectorTable[9];
    run.start();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.machine->vectorTable[9], keyboardVector);
    // Mode 3 is the 80 by 25 colour text mode.
    EXPECT_EQ(run.machine->vga.mode, 3);
    EXPECT_TRUE(run.recorder.states.empty());
}

TEST(StartUp, EscRestoresTheMachine) {
    LoopRun run({}, 3);
    FarPointer keyboardVector = run.machine->vectorTable[9];
    run.start();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.machine->vectorTable[9], keyboardVector);
    EXPECT_EQ(run.machine->vga.mode, 3);
    EXPECT_EQ(run.game->world.counters.highScore, DEFAULT_HIGH_SCORE);
    // 65536 is the PC timer's power-on divisor, about 18.2 interrupts a second.
    EXPECT_EQ(run.machine->timer.divisor, 65536u);
}
