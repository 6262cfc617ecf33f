// Game controllers in the window host: each button, D-pad direction and stick direction acts as
// one PC key, so the game sees nothing but scan codes. D-pad and left stick are the cursor
// block's arrows, A (south) is Ctrl, B (east) Alt, Start Space, Back Esc. Controllers come and go
// while the game runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/key_event.h"

union SDL_Event;
struct _SDL_GameController;

enum Control : int {
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    STICK_UP,
    STICK_DOWN,
    STICK_LEFT,
    STICK_RIGHT,
    BUTTON_A,
    BUTTON_B,
    BUTTON_START,
    BUTTON_BACK,
    CONTROL_COUNT
};

// The key each control stands for: (prefix << 8) | make code.
inline constexpr std::array<std::uint16_t, CONTROL_COUNT> CONTROL_KEYS = {
    0xE048, 0xE050, 0xE04B, 0xE04D,  // D-pad: the cursor block
    0xE048, 0xE050, 0xE04B, 0xE04D,  // left stick: the same
    0x001D, 0x0038, 0x0039, 0x0001,  // Ctrl, Alt, Space, Esc
};

// A stick direction counts as pressed beyond PRESS and released again below RELEASE, so that a
// stick resting near the threshold does not chatter.
constexpr int STICK_PRESS = 16384;
constexpr int STICK_RELEASE = 8192;
constexpr int MAX_CONTROLLERS = 8;

struct ControllerSlot {
    _SDL_GameController* controller = nullptr;
    std::int32_t instance = -1;
    std::array<bool, CONTROL_COUNT> down{};
};

struct GameControllers {
    std::array<ControllerSlot, MAX_CONTROLLERS> slots{};
};

// Takes one SDL event; controller events become key events (retrace 0, stamped by the caller)
// appended to `out`. Returns true when the event belonged to a controller.
bool handleControllerEvent(GameControllers& controllers, const SDL_Event& event,
                           std::vector<KeyEvent>& out);
// Releases every control held on every controller (focus loss, shutdown).
void releaseControllers(GameControllers& controllers, std::vector<KeyEvent>& out);
void closeControllers(GameControllers& controllers);
