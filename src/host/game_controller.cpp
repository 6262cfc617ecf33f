/*
 * Turns SDL controller events into key presses and releases appended to the caller's list.
 * handleControllerEvent finds the slot by SDL's instance id, then passes buttons and stick halves
 * to setInput, which compares them with the slot's down flags and emits a key event only on a
 * change. Those flags are the sole record of what is held, so a slot must be released before it is
 * closed or reset.
 */
#include "host/game_controller.h"

#include <SDL.h>

#include "host/game_controls.h"

namespace {

ControllerSlot* findSlot(GameControllers& controllers, std::int32_t instance) {
    for (ControllerSlot& slot : controllers.slots)
        if (slot.controller && slot.instance == instance) return &slot;
    return nullptr;
}

// The key of an input: a button's control, or the stick's direction.
int inputControl(const GameControllers& controllers, int input) {
    if (input < CONTROLLER_BUTTONS)
        return controllers.buttonControl[static_cast<std::size_t>(input)];
    // Needs the direction controls numbered in StickInput's order: STICK_LEFT is STICK_UP + 2, so
    // it gives CONTROL_UP + 2.
    return CONTROL_UP + (input - STICK_UP);
}

void setInput(const GameControllers& controllers, ControllerSlot& slot, int input, bool down,
              std::vector<KeyEvent>& out) {
    auto& state = slot.down[static_cast<std::size_t>(input)];
    if (state == down) return;
    state = down;
    int control = inputControl(controllers, input);
    // An unbound button (-1) still has its flag updated above, but sends no key.
    if (control >= 0) out.push_back(makeKeyEvent(0, boundCode(control, 0), down));
}

void releaseSlot(const GameControllers& controllers, ControllerSlot& slot,
                 std::vector<KeyEvent>& out) {
    for (int input = 0; input < CONTROLLER_INPUTS; ++input)
        setInput(controllers, slot, input, false, out);
}

// One half of an axis: pressed past STICK_PRESS, released under STICK_RELEASE.
void axisHalf(const GameControllers& controllers, ControllerSlot& slot, int input, int value,
              std::vector<KeyEvent>& out) {
    // Between the two thresholds neither branch runs: at 12000 a held direction stays held and a
    // released one stays released.
    if (value >= STICK_PRESS)
        setInput(controllers, slot, input, true, out);
    else if (value < STICK_RELEASE)
        setInput(controllers, slot, input, false, out);
}

}  // namespace

bool handleControllerEvent(GameControllers& controllers, const SDL_Event& event,
                           std::vector<KeyEvent>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            int index = event.cdevice.which;
            // Here `which` is a device index, while the other events carry an instance id. A pad
            // already open is not opened twice.
            if (findSlot(controllers, SDL_JoystickGetDeviceInstanceID(index))) return true;
            for (ControllerSlot& slot : controllers.slots) {
                if (slot.controller) continue;
                slot.controller = SDL_GameControllerOpen(index);
                if (slot.controller)
                    slot.instance =
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot.controller));
                // If opening failed, the slot keeps its null controller and remains free. With all
                // slots taken, the pad is ignored.
                break;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            ControllerSlot* slot = findSlot(controllers, event.cdevice.which);
            if (slot) {
                releaseSlot(controllers, *slot,
                            out);  // a pad pulled out while held lets go of its keys
                SDL_GameControllerClose(slot->controller);
                *slot = ControllerSlot{};
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            ControllerSlot* slot = findSlot(controllers, event.cbutton.which);
            // The bound keeps a higher button number from landing on the stick's entries in
            // `down`.
            if (slot && event.cbutton.button < CONTROLLER_BUTTONS)
                setInput(controllers, *slot, event.cbutton.button,
                         event.type == SDL_CONTROLLERBUTTONDOWN, out);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            ControllerSlot* slot = findSlot(controllers, event.caxis.which);
            if (!slot) return true;
            int value = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                axisHalf(controllers, *slot, STICK_RIGHT, value, out);
                // Each half sees its own direction as positive: -20000 releases right and presses
                // left.
                axisHalf(controllers, *slot, STICK_LEFT, -value, out);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                axisHalf(controllers, *slot, STICK_DOWN, value, out);
                axisHalf(controllers, *slot, STICK_UP, -value, out);
            }
            return true;
        }
        default:
            return false;
    }
}

// The pads stay open with their flags cleared, so letting go of a button later sends no second
// release.
void releaseControllers(GameControllers& controllers, std::vector<KeyEvent>& out) {
    for (ControllerSlot& slot : controllers.slots)
        if (slot.controller) releaseSlot(controllers, slot, out);
}

// Sends no key releases and forgets what was held, so releaseControllers has to come first.
void closeControllers(GameControllers& controllers) {
    for (ControllerSlot& slot : controllers.slots) {
        if (slot.controller) SDL_GameControllerClose(slot.controller);
        slot = ControllerSlot{};
    }
}
