// The player's key changes between two retrace edges, as every live host gathers them (the
// window's keys and controllers, the libretro core's pad and keyboard): each PC key pressed by
// its first holder and let go with its last, so that two keys or buttons on one code press it
// once; at the edge they reach the keyboard controller in order, and a key pressed and let go
// between two edges has its release held back to the edge after, so that the game sees every tap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/key_event.h"

struct HostKeys;
struct Machine;
struct HostObserver;

struct KeyChanges {
    std::vector<KeyEvent> pending;              // changes since the previous edge
    std::vector<KeyEvent> deferred;             // releases held back to the edge after their press
    std::array<std::uint8_t, 65536> holders{};  // keys and buttons now holding each code
};

// A key or button holding (press) or letting go of the PC key `code`.
void keyCodeChanged(KeyChanges& changes, std::uint16_t code, bool press);
// The changes since the last edge (and those held back to this one), delivered at retrace k.
void deliverKeyChanges(KeyChanges& changes, HostKeys& keys, Machine& machine, std::uint64_t k,
                       HostObserver* observer);
// After a load: the keys held are those of the state (`keys`), the keys and buttons holding
// codes stay as they are; the changes pending are forgotten and replaced by those that make the
// two agree at the next edge: a key the state holds and nothing holds now let go, a code held
// now and not in the state pressed.
void keyChangesAfterLoad(KeyChanges& changes, const HostKeys& keys);
