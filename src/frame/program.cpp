#include "frame/program.h"

#include "frame/frame_loop.h"
#include "frame/startup.h"

namespace {

// The end of a pass: Esc down ends the program through its own exit, else the loop goes on.
void endPass(Game& game) {
    if (finishFramePass(game)) exitProgram(game, true);
    game.frame.phase = ProgramPhase::PASS_END;
}

// A pass of the frame loop, from the retrace wait to its end or to the pause.
void runPass(Game& game) {
    if (startFramePass(game)) {
        game.frame.phase = ProgramPhase::PAUSED;
        return;
    }
    endPass(game);
}

// In the pause: on until the next edge, or to the end of the pass once Space is released.
void goOnInPause(Game& game) {
    if (!holdPause(game)) return;
    playFrameAfterPause(game);
    endPass(game);
}

}  // namespace

ProgramPhase stepProgram(Game& game) {
    FrameState& frame = game.frame;
    try {
        switch (frame.phase) {
            case ProgramPhase::POWER_ON:
                startUp(game);
                startMusic(game);
                runPass(game);
                break;
            case ProgramPhase::PASS_END:
                runPass(game);
                break;
            case ProgramPhase::PAUSED:
                goOnInPause(game);
                break;
            case ProgramPhase::ENDED:
                break;
        }
    } catch (const ProgramExit& exit) {
        frame.phase = ProgramPhase::ENDED;
        frame.exitCode = static_cast<std::uint8_t>(exit.code);
    }
    return frame.phase;
}

ProgramPhase runToRetrace(Game& game, std::uint64_t retrace) {
    while (game.frame.phase != ProgramPhase::ENDED && game.machine.nextRetrace <= retrace)
        stepProgram(game);
    return game.frame.phase;
}

int runProgramToEnd(Game& game) {
    while (stepProgram(game) != ProgramPhase::ENDED) {
    }
    return game.frame.exitCode;
}
