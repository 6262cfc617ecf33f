// The libretro core's host: the machine as a frontend (RetroArch and the like) runs it, one
// retrace per frame. The core (libretro_core.cpp) hands it the key changes it read for a frame;
// at the next retrace edge they enter the keyboard controller, stamped with that retrace, as a
// key-script line would, and the screen as it stands then is taken for the frontend in its
// colours (XRGB8888, the DAC's 6-bit values made 8-bit as the PNG screenshots make them). The
// chip runs in step with machine time, and its samples wait, in both channels, for the core to
// hand them over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/host_keys.h"
#include "host/key_changes.h"
#include "machine/chip_in_step.h"
#include "machine/host.h"
#include "machine/vga.h"

struct LibretroHost : Host {
    HostKeys keys;       // what the PC has been sent as held
    KeyChanges changes;  // the pad's and the keyboard's changes for the next edge
    ChipInStep chip;
    std::vector<std::int16_t> sound;  // samples made and not yet handed over: L, R, L, R...

    // The screen as it stood at the start of the latest retrace, and that retrace (0: none yet).
    std::array<std::uint32_t, SCREEN_WIDTH * SCREEN_HEIGHT> frame{};
    std::uint64_t frameRetrace = 0;

    bool vgaPresent() override { return true; }
    void modeSet(Machine&, std::uint8_t) override {}
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine&, std::uint64_t) override {}
};

// Power-on: no key held or pending, no picture yet, a silent chip listening to the card. False
// when the card has no room for the chip.
bool startLibretroHost(LibretroHost& host, Machine& machine);
// After a loaded state (whose held keys are in host.keys): `holding` (a code for each pad button
// and key holding one now) becomes the count of holders, what was pending is dropped, and the
// next edge first lets go of each held key nothing holds (in the order pressed), then presses
// each code something holds and the PC does not.
void holdAfterLoad(LibretroHost& host, const std::vector<std::uint16_t>& holding);
