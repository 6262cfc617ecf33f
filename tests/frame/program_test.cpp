// The program in steps: where each step stands, one wait point per retrace edge, the end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"

namespace {

// Plays a scripted keyboard on a headless host through the whole program and checks where it
// stands after each step. The fixture owns the host, the machine and the game, and the tests drive
// them through runToRetrace or stepProgram. Progress stays in the game and the machine between
// calls, so one run only moves forward and its checks must come in order of time.
struct SteppedRun {
    HeadlessHost host;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    // Declared last, so it is destroyed first, before the machine it was built on.
    std::unique_ptr<Game> game;

    SteppedRun(std::vector<KeyEvent> events, std::uint64_t frames) {
        host.keys.script = std::move(events);
        host.frames = frames;
        resetMachine(*machine, &host);
        game = std::make_unique<Game>(*machine);
    }
};

KeyEvent key(std::uint64_t retrace, std::uint8_t code, bool press) {
    return makeKeyEvent(retrace, code, press);
}

// A game started at 3, paused from 10 to 16 with Ctrl pressed at 14 during the pause, ended by
// --frames at 20.
std::vector<KeyEvent> pausedGame() {
    return {key(3, SC_CTRL, true), key(4, SC_CTRL, false), key(10, SC_SPACE, true),
            key(14, SC_CTRL, true), key(16, SC_SPACE, false)};
}

}  // namespace

TEST(Program, EachRetraceIsFollowedByItsOwnWaitPoint) {
    struct Moment {
        const char* what;
        std::uint64_t retrace;
        ProgramPhase phase;
        std::uint64_t passesEnded;
    };
    // One run passes through all the rows, so their retraces must rise. The pass count stands at 9
    // through the pause, reaches 10 at 16 and then grows by one a retrace: 11 at 17, 14 at 20.
    const Moment moments[] = {
        {"the title's first pass", 1, ProgramPhase::PASS_END, 1},
        {"the pass that starts the game", 3, ProgramPhase::PASS_END, 3},
        {"a pause's first halt, in the pass that began at its retrace", 10, ProgramPhase::PAUSED,
         9},
        {"inside the pause: the edge itself", 12, ProgramPhase::PAUSED, 9},
        {"inside the pause: again", 13, ProgramPhase::PAUSED, 9},
        {"inside the pause, after the edge's key bytes", 14, ProgramPhase::PAUSED, 9},
        {"the retrace where Space is released: the paused pass ends", 16, ProgramPhase::PASS_END,
         10},
        {"the next pass", 17, ProgramPhase::PASS_END, 11},
        {"Esc at 20: no wait point follows", 20, ProgramPhase::ENDED, 14},
    };
    SteppedRun run(pausedGame(), 20);
    EXPECT_EQ(run.game->frame.phase, ProgramPhase::POWER_ON);
    for (const Moment& m : moments) {
        EXPECT_EQ(runToRetrace(*run.game, m.retrace), m.phase) << m.what;
        EXPECT_EQ(run.game->frame.passNumber, m.passesEnded) << m.what;
        EXPECT_EQ(run.machine->halted, m.phase == ProgramPhase::PAUSED) << m.what;
        if (m.phase != ProgramPhase::ENDED) {
            EXPECT_EQ(run.machine->nextRetrace, m.retrace + 1) << m.what;
        }
        // Ctrl was released at 4, so only the press at 14 can make it down here: key bytes reach
        // the game even while it is halted.
        if (m.retrace == 14) {
            EXPECT_TRUE(keyDown(run.game->keyboard, SC_CTRL)) << m.what;
        }
    }
    EXPECT_EQ(run.game->frame.exitCode, 0);
    EXPECT_EQ(runToRetrace(*run.game, 30), ProgramPhase::ENDED) << "the end stays the end";
}

TEST(Program, EveryStepPassesExactlyOneRetraceEdge) {
    // Through a pause of 30 retraces too, where the timer wakes the halt between edges about
    // every 3.85 retraces.
    SteppedRun run({key(3, SC_CTRL, true), key(5, SC_SPACE, true), key(35, SC_SPACE, false)}, 40);
    std::uint64_t steps = 0;
    for (;;) {
        std::uint64_t before = run.machine->nextRetrace;
        ProgramPhase phase = stepProgram(*run.game);
        ++steps;
        // Leaves before the edge check, since no wait point follows the end, but after the last
        // step is counted.
        if (phase == ProgramPhase::ENDED) break;
        ASSERT_EQ(run.machine->nextRetrace, before + 1) << "step " << steps;
        // Bounds the loop, so a program that never ends fails here instead of hanging.
        ASSERT_LT(steps, 100u);
    }
    EXPECT_EQ(steps, 40u) << "one step for each retrace from 1 to 40";
    // 30 / 3.85 is about 7.8, so at least 7 whole ticks fall within the pause.
    EXPECT_GE(run.machine->biosTicks, 7u) << "the timer woke the halt during the pause";
}

TEST(Program, AtOrPastTheRetraceNothingRuns) {
    SteppedRun run(pausedGame(), 20);
    runToRetrace(*run.game, 12);
    const std::uint64_t time = run.machine->time;
    EXPECT_EQ(runToRetrace(*run.game, 12), ProgramPhase::PAUSED);
    // A retrace already passed does not rewind the run; the current phase comes back.
    EXPECT_EQ(runToRetrace(*run.game, 5), ProgramPhase::PAUSED);
    EXPECT_EQ(run.machine->time, time);
}

TEST(Program, WithoutVgaTheFirstStepEndsWithCode1) {
    SteppedRun run({}, 5);
    // Set after the machine and game are built, so the first step itself must find the VGA
    // missing.
    run.host.vga = false;
    EXPECT_EQ(stepProgram(*run.game), ProgramPhase::ENDED);
    EXPECT_EQ(run.game->frame.exitCode, 1);
    EXPECT_EQ(run.game->frame.passNumber, 0u);
}
