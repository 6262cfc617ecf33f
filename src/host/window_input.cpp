/*
 * Sorts keyboard and controller events into changes queued for the PC keyboard and keys handed
 * back to the host, then plays the queue into the machine at a retrace edge. `inputStart` comes
 * first, since `inputKey` looks every key up in the bindings it resolves. Between edges, key and
 * button events only touch `changes`; `inputDeliver` brings them into `keys`, the keys the machine
 * sees as held. A lost focus leaves a flag that the next delivery acts on, unless `inputResume`
 * clears it first.
 */
#include "host/window_input.h"

#include <SDL.h>

#include "host/pause_key.h"
#include "host/sdl_scan_codes.h"

namespace {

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

}  // namespace

void inputStart(WindowInput& input, const WindowSettings& settings,
                std::vector<std::string>& warnings) {
    input.bindings = resolveBindings(settings, warnings);
    input.controllers.buttonControl = input.bindings.buttonControl;
}

// The order of the branches is the precedence: were F2 bound to a control and to a hotkey, the
// control would get it and the host would see NONE.
WindowKey inputKey(WindowInput& input, int sdlScancode, bool press) {
    auto key = static_cast<SDL_Scancode>(sdlScancode);
    int control = key < SDL_NUM_SCANCODES ? input.bindings.keyControl[key] : NO_CONTROL;
    const SdlScanCode* own = findScanCode(key);
    std::uint16_t ownCode = own ? own->key.id() : 0;
    int hotkey = key < SDL_NUM_SCANCODES ? input.bindings.keyHotkey[key] : NO_HOTKEY;
    if (control != NO_CONTROL) {
        keyCodeChanged(input.changes, boundCode(control, ownCode), press);
    } else if (hotkey == HOTKEY_REWIND) {
        return press ? WindowKey::REWIND_HELD : WindowKey::REWIND_LET_GO;
    } else if (hotkey != NO_HOTKEY) {
        // The release ends here too, so it is not queued for the PC without its press.
        if (press)
            return hotkey == HOTKEY_SAVE_STATE ? WindowKey::SAVE_STATE : WindowKey::LOAD_STATE;
    } else if (isWindowKey(key)) {
        if (press) return windowKeyOf(key);
    } else if (key == SDL_SCANCODE_PAUSE) {
        // Queued whole on the press, past the count of holders; the release adds nothing.
        if (press) input.changes.pending.push_back(pauseKeyEvent());
    } else if (own && !isControlCode(ownCode)) {
        keyCodeChanged(input.changes, ownCode, press);
    }
    return WindowKey::NONE;
}

bool inputControllerEvent(WindowInput& input, const SDL_Event& event) {
    std::vector<KeyEvent> changes;
    if (!handleControllerEvent(input.controllers, event, changes)) return false;
    for (const KeyEvent& change : changes)
        keyCodeChanged(input.changes, change.key, change.press);
    return true;
}

void inputFocusLost(WindowInput& input) {
    // Keys released while another window has the focus never reach us: at the next edge every
    // key held then is let go, those pressed since the last edge too.
    input.releaseAtEdge = true;
    // These releases can be dropped because the flag already lets go of everything held.
    std::vector<KeyEvent> ignored;
    releaseControllers(input.controllers, ignored);
    input.changes.holders.fill(0);
}

void inputResume(WindowInput& input, const std::vector<std::uint16_t>& heldOrder,
                 std::uint64_t retrace) {
    // The held keys must be restored first: the next call compares the player's keys with them.
    resumeKeys(input.keys, heldOrder, retrace);
    keyChangesAfterLoad(input.changes, input.keys);
    input.releaseAtEdge = false;
}

void inputDeliver(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer) {
    playKeyScript(input.keys, machine, k, observer);
    deliverKeyChanges(input.changes, input.keys, machine, k, observer);
    if (input.releaseAtEdge) {
        releaseHeldKeys(input.keys, machine, k, observer);
        // For a key tapped since the last edge, the press went out at k and its release waits for
        // k+1; the release just above already let it go, so the waiting one must not follow.
        input.changes.deferred.clear();
        input.releaseAtEdge = false;
    }
}

// Works on the delivered keys alone: changes still queued are not played.
void inputEndRun(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer) {
    releaseKeysAndPressEsc(input.keys, machine, k, observer);
}

void inputClose(WindowInput& input) {
    closeControllers(input.controllers);
}
