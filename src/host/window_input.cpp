#include "host/window_input.h"

#include <SDL.h>

#include <algorithm>

#include "host/pause_key.h"
#include "host/sdl_scan_codes.h"

namespace {

// Two keys or buttons on one code press it once and let go of it with the last of them.
void codeChanged(WindowInput& input, std::uint16_t code, bool press) {
    std::uint8_t& holders = input.holders[code];
    if (press) {
        if (holders++ == 0) input.pending.push_back(makeKeyEvent(0, code, true));
    } else if (holders > 0 && --holders == 0) {
        input.pending.push_back(makeKeyEvent(0, code, false));
    }
}

WindowKey windowKeyOf(int sdlScancode) {
    switch (sdlScancode) {
        case SDL_SCANCODE_F11:
            return WindowKey::FULLSCREEN;
        case SDL_SCANCODE_F12:
            return WindowKey::SCREENSHOT;
        case SDL_SCANCODE_F8:
        case SDL_SCANCODE_MUTE:
        case SDL_SCANCODE_AUDIOMUTE:
            return WindowKey::MUTE;
        case SDL_SCANCODE_F9:
        case SDL_SCANCODE_VOLUMEDOWN:
            return WindowKey::VOLUME_DOWN;
        case SDL_SCANCODE_F10:
        case SDL_SCANCODE_VOLUMEUP:
            return WindowKey::VOLUME_UP;
        default:
            return WindowKey::NONE;
    }
}

// A key pressed and let go again since the last edge would come and go unseen by the game: its
// release (and whatever follows for that key) waits for the next edge.
void deliverPending(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer) {
    std::vector<KeyEvent> changes;
    changes.swap(input.deferred);
    changes.insert(changes.end(), input.pending.begin(), input.pending.end());
    input.pending.clear();
    std::vector<std::uint16_t> pressedNow, heldBack;
    auto contains = [](const std::vector<std::uint16_t>& keys, std::uint16_t key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    for (KeyEvent& event : changes) {
        if (event.key != RAW_BYTES_KEY &&
            (contains(heldBack, event.key) || (!event.press && contains(pressedNow, event.key)))) {
            if (!contains(heldBack, event.key)) heldBack.push_back(event.key);
            input.deferred.push_back(event);
            continue;
        }
        if (event.key != RAW_BYTES_KEY && event.press) pressedNow.push_back(event.key);
        deliverKeyChange(input.keys, machine, event, k, observer);
    }
}

}  // namespace

void inputStart(WindowInput& input, const WindowSettings& settings,
                std::vector<std::string>& warnings) {
    input.bindings = resolveBindings(settings, warnings);
    input.controllers.buttonControl = input.bindings.buttonControl;
}

WindowKey inputKey(WindowInput& input, int sdlScancode, bool press) {
    auto key = static_cast<SDL_Scancode>(sdlScancode);
    int control = key < SDL_NUM_SCANCODES ? input.bindings.keyControl[key] : NO_CONTROL;
    const SdlScanCode* own = findScanCode(key);
    std::uint16_t ownCode = own ? keyId(own->prefix, own->code) : 0;
    if (control != NO_CONTROL) {
        codeChanged(input, boundCode(control, ownCode), press);
    } else if (isWindowKey(key)) {
        if (press) return windowKeyOf(key);
    } else if (key == SDL_SCANCODE_PAUSE) {
        if (press) input.pending.push_back(pauseKeyEvent());
    } else if (own && !isControlCode(ownCode)) {
        codeChanged(input, ownCode, press);
    }
    return WindowKey::NONE;
}

bool inputControllerEvent(WindowInput& input, const SDL_Event& event) {
    std::vector<KeyEvent> changes;
    if (!handleControllerEvent(input.controllers, event, changes)) return false;
    for (const KeyEvent& change : changes)
        codeChanged(input, change.key, change.press);
    return true;
}

void inputFocusLost(WindowInput& input) {
    // Keys released while another window has the focus never reach us: at the next edge every
    // key held then is let go, those pressed since the last edge too.
    input.releaseAtEdge = true;
    std::vector<KeyEvent> ignored;
    releaseControllers(input.controllers, ignored);
    input.holders.fill(0);
}

void inputDeliver(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer) {
    playKeyScript(input.keys, machine, k, observer);
    deliverPending(input, machine, k, observer);
    if (input.releaseAtEdge) {
        releaseHeldKeys(input.keys, machine, k, observer);
        input.deferred.clear();
        input.releaseAtEdge = false;
    }
}

void inputEndRun(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer) {
    releaseKeysAndPressEsc(input.keys, machine, k, observer);
}

void inputClose(WindowInput& input) {
    closeControllers(input.controllers);
}
