// The whole program run in-process on a window host, as main runs it.
#pragma once

#include <cstdlib>
#include <memory>

#include "frame/program.h"
#include "game/game.h"
#include "host/window_host.h"

// Runs start-up, the frame loop and shutdown on `host`; returns the exit code. The audio goes to
// SDL's dummy driver so that the tests need no sound device.
inline int runInWindow(WindowHost& host, PassObserver observer = nullptr, void* context = nullptr) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, &host);
    host.start(*machine);
    auto game = std::make_unique<Game>(*machine);
    game->passObserver = observer;
    game->passObserverContext = context;
    int code = runProgramToEnd(*game);
    host.close();
    return code;
}
