#include "host/game_controller.h"

#include <SDL.h>

namespace {

ControllerSlot* findSlot(GameControllers& controllers, std::int32_t instance) {
    for (ControllerSlot& slot : controllers.slots)
        if (slot.controller && slot.instance == instance) return &slot;
    return nullptr;
}

void setControl(ControllerSlot& slot, int control, bool down, std::vector<KeyEvent>& out) {
    if (slot.down[control] == down) return;
    slot.down[control] = down;
    out.push_back(makeKeyEvent(0, CONTROL_KEYS[control], down));
}

void releaseSlot(ControllerSlot& slot, std::vector<KeyEvent>& out) {
    for (int control = 0; control < CONTROL_COUNT; ++control)
        setControl(slot, control, false, out);
}

int buttonControl(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_A:
            return BUTTON_A;
        case SDL_CONTROLLER_BUTTON_B:
            return BUTTON_B;
        case SDL_CONTROLLER_BUTTON_START:
            return BUTTON_START;
        case SDL_CONTROLLER_BUTTON_BACK:
            return BUTTON_BACK;
        default:
            return -1;
    }
}

// One half of an axis: pressed past STICK_PRESS, released under STICK_RELEASE.
void axisHalf(ControllerSlot& slot, int control, int value, std::vector<KeyEvent>& out) {
    if (value >= STICK_PRESS)
        setControl(slot, control, true, out);
    else if (value < STICK_RELEASE)
        setControl(slot, control, false, out);
}

}  // namespace

bool handleControllerEvent(GameControllers& controllers, const SDL_Event& event,
                           std::vector<KeyEvent>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            int index = event.cdevice.which;
            if (findSlot(controllers, SDL_JoystickGetDeviceInstanceID(index))) return true;
            for (ControllerSlot& slot : controllers.slots) {
                if (slot.controller) continue;
                slot.controller = SDL_GameControllerOpen(index);
                if (slot.controller)
                    slot.instance =
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot.controller));
                break;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            ControllerSlot* slot = findSlot(controllers, event.cdevice.which);
            if (slot) {
                releaseSlot(*slot, out);  // a pad pulled out while held lets go of its keys
                SDL_GameControllerClose(slot->controller);
                *slot = ControllerSlot{};
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            ControllerSlot* slot = findSlot(controllers, event.cbutton.which);
            int control = buttonControl(event.cbutton.button);
            if (slot && control >= 0)
                setControl(*slot, control, event.type == SDL_CONTROLLERBUTTONDOWN, out);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            ControllerSlot* slot = findSlot(controllers, event.caxis.which);
            if (!slot) return true;
            int value = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                axisHalf(*slot, STICK_RIGHT, value, out);
                axisHalf(*slot, STICK_LEFT, -value, out);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                axisHalf(*slot, STICK_DOWN, value, out);
                axisHalf(*slot, STICK_UP, -value, out);
            }
            return true;
        }
        default:
            return false;
    }
}

void releaseControllers(GameControllers& controllers, std::vector<KeyEvent>& out) {
    for (ControllerSlot& slot : controllers.slots)
        if (slot.controller) releaseSlot(slot, out);
}

void closeControllers(GameControllers& controllers) {
    for (ControllerSlot& slot : controllers.slots) {
        if (slot.controller) SDL_GameControllerClose(slot.controller);
        slot = ControllerSlot{};
    }
}
