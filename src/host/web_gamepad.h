// Game controllers in the web host, read through the Gamepad API's "standard" layout and mapped
// as the window host maps its controllers (game_controller.h): D-pad and left stick are the
// cursor block's arrows, A is Ctrl, B Alt, Start Space, Back Esc, with the same stick hysteresis.
// A pad the browser has no mapping for is read by position as if it had the standard one: on
// most common pads the first buttons and axes are the same, and a pad that does something beats
// a pad that does nothing.
#pragma once

#include <array>
#include <vector>

#include "host/game_controller.h"
#include "host/game_controls.h"
#include "machine/key_event.h"

constexpr int MAX_WEB_GAMEPADS = 4;
constexpr int GAMEPAD_BUTTONS = 17;
constexpr int GAMEPAD_AXES = 4;

// Button and axis places of the standard layout.
constexpr int GAMEPAD_A = 0;
constexpr int GAMEPAD_B = 1;
constexpr int GAMEPAD_BACK = 8;
constexpr int GAMEPAD_START = 9;
constexpr int GAMEPAD_UP = 12;
constexpr int GAMEPAD_DOWN = 13;
constexpr int GAMEPAD_LEFT = 14;
constexpr int GAMEPAD_RIGHT = 15;
constexpr int GAMEPAD_STICK_X = 0;
constexpr int GAMEPAD_STICK_Y = 1;

// One pad as the browser reports it on an animation frame.
struct GamepadReading {
    bool connected = false;
    std::array<double, GAMEPAD_AXES> axes{};  // -1 .. 1; y grows downwards
    std::array<bool, GAMEPAD_BUTTONS> buttons{};
};

// The inputs of one pad, each acting as the game control beside it in WEB_PAD_CONTROLS.
enum WebPadInput : int {
    WEB_PAD_UP,
    WEB_PAD_DOWN,
    WEB_PAD_LEFT,
    WEB_PAD_RIGHT,
    WEB_STICK_UP,
    WEB_STICK_DOWN,
    WEB_STICK_LEFT,
    WEB_STICK_RIGHT,
    WEB_BUTTON_A,
    WEB_BUTTON_B,
    WEB_BUTTON_START,
    WEB_BUTTON_BACK,
    WEB_PAD_INPUTS
};
inline constexpr std::array<GameControl, WEB_PAD_INPUTS> WEB_PAD_CONTROLS = {
    CONTROL_UP,   CONTROL_DOWN,  CONTROL_LEFT, CONTROL_RIGHT,    CONTROL_UP,    CONTROL_DOWN,
    CONTROL_LEFT, CONTROL_RIGHT, CONTROL_FIRE, CONTROL_POWER_UP, CONTROL_PAUSE, CONTROL_QUIT};

struct WebGamepads {
    std::array<std::array<bool, WEB_PAD_INPUTS>, MAX_WEB_GAMEPADS> down{};
};

// Compares pad `index`'s reading with the controls it held: each change becomes a key event
// (retrace 0, stamped by the caller) appended to `out`. A pad that is gone lets go of everything
// it held.
void updateGamepad(WebGamepads& pads, int index, const GamepadReading& reading,
                   std::vector<KeyEvent>& out);
// Lets go of every control on every pad (focus loss).
void releaseGamepads(WebGamepads& pads, std::vector<KeyEvent>& out);
