/*
 * Turns successive readings of a pad into key events by comparing them with the inputs remembered
 * as down. Each change passes through setControl, which keeps that memory and the events in step;
 * a lost pad and lost focus are handled as releases.
 */
#include "host/web_gamepad.h"

namespace {

// The window host's thresholds, on the Gamepad API's scale of -1 .. 1.
constexpr double PRESS = STICK_PRESS / 32768.0;
// Between RELEASE and PRESS a stick input keeps its state, so a stick resting near one threshold
// does not chatter.
constexpr double RELEASE = STICK_RELEASE / 32768.0;

// Held inputs send no repeats. D-pad up and stick up have separate flags, though both act as
// CONTROL_UP.
void setControl(std::array<bool, WEB_PAD_INPUTS>& down, int control, bool pressed,
                std::vector<KeyEvent>& out) {
    if (down[control] == pressed) return;
    down[control] = pressed;
    out.push_back(makeKeyEvent(0, boundCode(WEB_PAD_CONTROLS[static_cast<std::size_t>(control)], 0),
                               pressed));
}

void axisHalf(std::array<bool, WEB_PAD_INPUTS>& down, int control, double value,
              std::vector<KeyEvent>& out) {
    if (value >= PRESS)
        setControl(down, control, true, out);
    else if (value < RELEASE)
        setControl(down, control, false, out);
}

}  // namespace

void updateGamepad(WebGamepads& pads, int index, const GamepadReading& reading,
                   std::vector<KeyEvent>& out) {
    if (index < 0 || index >= MAX_WEB_GAMEPADS) return;
    std::array<bool, WEB_PAD_INPUTS>& down = pads.down[static_cast<std::size_t>(index)];
    if (!reading.connected) {
        for (int control = 0; control < WEB_PAD_INPUTS; ++control)
            setControl(down, control, false, out);
        return;
    }
    constexpr std::pair<int, int> BUTTONS[] = {
        {GAMEPAD_UP, WEB_PAD_UP},          {GAMEPAD_DOWN, WEB_PAD_DOWN},
        {GAMEPAD_LEFT, WEB_PAD_LEFT},      {GAMEPAD_RIGHT, WEB_PAD_RIGHT},
        {GAMEPAD_A, WEB_BUTTON_A},         {GAMEPAD_B, WEB_BUTTON_B},
        {GAMEPAD_START, WEB_BUTTON_START}, {GAMEPAD_BACK, WEB_BUTTON_BACK},
    };
    for (auto [button, control] : BUTTONS)
        setControl(down, control, reading.buttons[static_cast<std::size_t>(button)], out);
    double x = reading.axes[GAMEPAD_STICK_X], y = reading.axes[GAMEPAD_STICK_Y];
    // Each axis is read as two halves, negated for left and up, so one pair of thresholds serves
    // both: x = -1 gives the left half 1.
    axisHalf(down, WEB_STICK_RIGHT, x, out);
    axisHalf(down, WEB_STICK_LEFT, -x, out);
    axisHalf(down, WEB_STICK_DOWN, y, out);
    axisHalf(down, WEB_STICK_UP, -y, out);
}

// A default reading is not connected, so each pad takes the release path.
void releaseGamepads(WebGamepads& pads, std::vector<KeyEvent>& out) {
    for (int index = 0; index < MAX_WEB_GAMEPADS; ++index)
        updateGamepad(pads, index, GamepadReading{}, out);
}
