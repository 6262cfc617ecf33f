// The whole game: the state of every room, and the machine it runs on. Operations are free
// functions that take the Game (or the narrower state they need).
#pragma once

#include <cstdint>

#include "game/keyboard_state.h"
#include "game/screens_state.h"
#include "game/world_state.h"
#include "machine/machine.h"
#include "music/player_services.h"
#include "video/video_state.h"

constexpr std::uint16_t TITLE = 0;
constexpr std::uint16_t PLAYING = 1;
constexpr std::uint16_t GAME_OVER = 2;

// Where the program stands between two steps of its host (frame/program.h): the wait points.
enum class ProgramPhase : std::uint8_t {
    POWER_ON = 0,  // nothing run yet
    PASS_END = 1,  // a pass has ended: the program is about to poll for the next retrace
    PAUSED = 2,    // in the pause, halted (Machine::halted) while Space is held
    ENDED = 3,     // ended through DOS, with FrameState::exitCode
};

struct FrameState {
    std::uint16_t gameState = TITLE;
    std::uint16_t colourPhase = 0;
    std::uint64_t passNumber = 0;  // passes of the frame loop so far (for observers)
    ProgramPhase phase = ProgramPhase::POWER_ON;
    std::uint8_t exitCode = 0;  // the code the program ended with (phase ENDED)
};

// Called at the end of every pass of the frame loop, after the colour phase step and before the
// Esc test. Lets the app trace the game without the game knowing about files.
using PassObserver = void (*)(void* context, const struct Game& game);

struct Game {
    explicit Game(Machine& m) : machine(m) { music.machine = &m; }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Machine& machine;
    FrameState frame;
    KeyboardState keyboard;
    VideoState video;
    WorldState world;
    ScreensState screens;
    MusicPlayer music;

    PassObserver passObserver = nullptr;
    void* passObserverContext = nullptr;
};
