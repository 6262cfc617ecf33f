// The headless host: emulated time as fast as the processor allows, keys from a script, no
// window and no audio device. Fully deterministic. The run ends with the program's own Esc; the
// host gives up (exit code 3) 4,200 retraces after the last Esc it delivered when none of its
// own is still to come.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "machine/key_event.h"

constexpr std::uint64_t HEADLESS_GIVE_UP_RETRACES = 4200;

struct HeadlessHost : Host {
    std::vector<KeyEvent> events;  // sorted by retrace, in script order within one
    std::uint64_t frames = 0;      // --frames N: release held keys, press Esc at N (0 = none)
    bool vga = true;
    HostObserver* observer = nullptr;

    std::size_t nextEvent = 0;
    std::uint64_t escRetrace = 0;  // the last retrace at which Esc was pressed (0 = not yet)
    std::array<bool, 65536> held{};
    std::vector<std::uint16_t> heldOrder;  // keys in the order they were pressed

    bool vgaPresent() override { return vga; }
    void modeSet(Machine&, std::uint8_t) override {}
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine&, std::uint64_t) override {}
};

// Sends one event's bytes to the keyboard controller and keeps the record of held keys.
void deliverKeyEvent(Machine& machine, const KeyEvent& event, std::array<bool, 65536>& held,
                     std::vector<std::uint16_t>& heldOrder, HostObserver* observer);
// Every held key released, in the order pressed, at retrace k (the window losing the focus).
void releaseHeldKeys(Machine& machine, std::uint64_t k, std::array<bool, 65536>& held,
                     std::vector<std::uint16_t>& heldOrder, HostObserver* observer);
// How a host ends a run of its own accord (--frames, a closed window): every held key released,
// in the order pressed, then Esc pressed, all at retrace k.
void releaseKeysAndPressEsc(Machine& machine, std::uint64_t k, std::array<bool, 65536>& held,
                            std::vector<std::uint16_t>& heldOrder, HostObserver* observer);
