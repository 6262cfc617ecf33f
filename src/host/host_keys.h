// The keys a host has sent to the keyboard controller and still holds, in the order they were
// pressed, and the key script it plays along: the bookkeeping every host keeps the same way (the
// headless host, the window, the web page, the libretro core). Each event's bytes go to the
// keyboard controller in order; the observer, where there is one, hears of every event (the
// recording).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/key_event.h"

struct Machine;
struct HostObserver;

struct HostKeys {
    std::vector<KeyEvent> script;          // sorted by retrace, in script order within one
    std::size_t nextScripted = 0;          // the first event of the script not yet delivered
    std::array<bool, 65536> held{};        // by key: (prefix << 8) | make code
    std::vector<std::uint16_t> heldOrder;  // the held keys in the order they were pressed
};

// Sends one event's bytes to the keyboard controller and keeps the record of held keys.
void deliverKeyEvent(HostKeys& keys, Machine& machine, const KeyEvent& event,
                     HostObserver* observer);
// A change of the player's keys, at retrace k. A release of a key that is not held (after a
// focus loss let go of it) sends nothing.
void deliverKeyChange(HostKeys& keys, Machine& machine, KeyEvent change, std::uint64_t k,
                      HostObserver* observer);
// The script's events stamped k or earlier, delivered at k. True when one of them pressed Esc.
bool playKeyScript(HostKeys& keys, Machine& machine, std::uint64_t k, HostObserver* observer);
// Whether some of the script is still to come.
bool keyScriptPlaying(const HostKeys& keys);
// Every held key released, in the order pressed, at retrace k (the window losing the focus).
void releaseHeldKeys(HostKeys& keys, Machine& machine, std::uint64_t k, HostObserver* observer);
// How a host ends a run of its own accord (--frames, a closed window, a signal): every held key
// released, in the order pressed, then Esc pressed, all at retrace k.
void releaseKeysAndPressEsc(HostKeys& keys, Machine& machine, std::uint64_t k,
                            HostObserver* observer);
// A new run: nothing held, the script from its start.
void restartKeys(HostKeys& keys);
// A run that goes on from a loaded state: the keys the state holds, in their order, and the
// script's events stamped up to the state's retrace passed over as its past.
void resumeKeys(HostKeys& keys, const std::vector<std::uint16_t>& heldOrder,
                std::uint64_t stateRetrace);
