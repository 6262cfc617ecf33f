// The window's input: SDL's keys and controller buttons turned into the PC keys of the game
// controls they are bound to (host/sdl_bindings.h, host/game_controls.h), a key script played
// along, and the keys the window keeps for itself told apart. Changes wait for the next retrace
// edge, where they reach the keyboard controller in order; a key pressed and let go between two
// edges has its release held back to the edge after, so that the game sees every tap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/game_controller.h"
#include "host/host_keys.h"
#include "host/key_changes.h"
#include "host/sdl_bindings.h"
#include "host/window_settings.h"
#include "machine/key_event.h"

union SDL_Event;
struct Machine;
struct HostObserver;

// The keys the window keeps for itself, as the host acts on them (the rewind's on its press and
// its release, the others on their press).
enum class WindowKey {
    NONE,
    FULLSCREEN,
    SCREENSHOT,
    MUTE,
    VOLUME_DOWN,
    VOLUME_UP,
    SAVE_STATE,
    LOAD_STATE,
    REWIND_HELD,
    REWIND_LET_GO
};

struct WindowInput {
    HostKeys keys;       // the key script played along (keys.script) and the keys held
    KeyChanges changes;  // the player's changes since the previous edge
    SdlBindings bindings{};
    GameControllers controllers;
    bool releaseAtEdge = false;  // the focus was lost: let go of every key at the next edge
};

// Resolves the settings' bindings; each fault becomes one line in `warnings`.
void inputStart(WindowInput& input, const WindowSettings& settings,
                std::vector<std::string>& warnings);
// A key of the keyboard pressed or let go (repeats already dropped): queued as the PC key it
// stands for, or, for a key the window keeps, the host's key.
WindowKey inputKey(WindowInput& input, int sdlScancode, bool press);
// A controller's event (one coming or going, a button, the stick): true when it was one.
bool inputControllerEvent(WindowInput& input, const SDL_Event& event);
// The focus went to another window: every key and button held now is let go at the next edge.
void inputFocusLost(WindowInput& input);
// The game went back to a state holding `heldOrder` after `retrace` (a quick load, a rewind):
// the keys held and the script's place as the state has them, and what the player's keys hold
// now made to agree at the next edge (a key held in the state and not now let go, and the
// other way round); changes made before it are forgotten.
void inputResume(WindowInput& input, const std::vector<std::uint16_t>& heldOrder,
                 std::uint64_t retrace);
// At the start of retrace k: the script's events for k, then the changes since the last edge.
void inputDeliver(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer);
// How the window ends a run (closed, --frames): every held key let go, then Esc, at retrace k.
void inputEndRun(WindowInput& input, Machine& machine, std::uint64_t k, HostObserver* observer);
void inputClose(WindowInput& input);
