// The program as its host runs it: one step at a time, from one wait point to the next.
//
// The DOS program is start-up, the frame loop and the exit. Its host cannot hand it the CPU and
// wait for it to end (a real-time host has a window to keep, a page has to give the browser its
// turn, a frontend calls a game once a frame), and the state between two steps has to be plain
// data that can be saved, so the program's place in its own code is a small value,
// FrameState::phase, and each step runs from one wait point to the next:
//   - POWER_ON: nothing has run yet;
//   - PASS_END: a pass has ended and the program is about to poll for the next retrace;
//   - PAUSED: in the pause, the CPU halted: the first halt of a pause, and every retrace edge
//     the machine passes while the program sits in it (the program halted again after handling
//     that edge's key bytes, if any);
//   - ENDED: the program has ended through DOS (FrameState::exitCode).
// A step from POWER_ON runs start-up and the first pass. Exactly one wait point follows each
// retrace edge (a pass never takes longer than a retrace), so a host can step once per retrace.
#pragma once

#include <cstdint>

#include "game/game.h"

// Runs the program from the wait point it stands at to the next one and returns the phase it
// stands in then. A host's own end of the run (HostGaveUp) passes through; nothing else does.
ProgramPhase stepProgram(Game& game);

// Steps to the first wait point after the start of retrace `retrace`, once that retrace's key
// bytes have been delivered and handled (or to the end of the program); returns its phase. At
// or past that point already, it does nothing. Normally the end of the pass that began at the
// retrace; when the pause begins in that pass, its first halt; inside a pause, the edge itself;
// at the retrace where Space is released, the end of the paused pass.
ProgramPhase runToRetrace(Game& game, std::uint64_t retrace);

// Steps from where the program stands until it ends; returns its exit code.
int runProgramToEnd(Game& game);
