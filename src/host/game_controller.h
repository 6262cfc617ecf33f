// Game controllers in the window host: each button bound to a game control, and each direction
// of the left stick, acts as that control's PC key, so the game sees nothing but scan codes. By
// default the D-pad and the stick are the cursor block's arrows, A (south) is Ctrl, B (east)
// Alt, Start Space, Back Esc. Controllers come and go while the game runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/sdl_bindings.h"
#include "machine/key_event.h"

union SDL_Event;
struct _SDL_GameController;

// SDL's game-controller buttons (SDL_CONTROLLER_BUTTON_MAX), then the left stick's four
// directions, which steer as the D-pad does.
constexpr int CONTROLLER_BUTTONS = SDL_BUTTON_COUNT;
enum StickInput : int { STICK_UP = CONTROLLER_BUTTONS, STICK_DOWN, STICK_LEFT, STICK_RIGHT };
constexpr int CONTROLLER_INPUTS = CONTROLLER_BUTTONS + 4;

// A stick direction counts as pressed beyond PRESS and released again below RELEASE, so that a
// stick resting near the threshold does not chatter.
constexpr int STICK_PRESS = 16384;
constexpr int STICK_RELEASE = 8192;
constexpr int MAX_CONTROLLERS = 8;

struct ControllerSlot {
    _SDL_GameController* controller = nullptr;
    std::int32_t instance = -1;
    std::array<bool, CONTROLLER_INPUTS> down{};
};

struct GameControllers {
    std::array<ControllerSlot, MAX_CONTROLLERS> slots{};
    std::array<std::int8_t, CONTROLLER_BUTTONS> buttonControl{};  // a GameControl, or -1: none
};

// Takes one SDL event; controller events become key events (retrace 0, stamped by the caller)
// appended to `out`. Returns true when the event belonged to a controller.
bool handleControllerEvent(GameControllers& controllers, const SDL_Event& event,
                           std::vector<KeyEvent>& out);
// Releases every control held on every controller (focus loss, shutdown).
void releaseControllers(GameControllers& controllers, std::vector<KeyEvent>& out);
void closeControllers(GameControllers& controllers);
