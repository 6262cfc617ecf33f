// The headless host: emulated time as fast as the processor allows, keys from a script, no
// window and no audio device. Fully deterministic. The run ends with the program's own Esc; the
// host gives up (exit code 3) 4,200 retraces after the last Esc it delivered when none of its
// own is still to come.
#pragma once

#include <cstdint>

#include "host/host_keys.h"
#include "machine/host.h"

constexpr std::uint64_t HEADLESS_GIVE_UP_RETRACES = 4200;

struct HeadlessHost : Host {
    HostKeys keys;             // the key script (keys.script) and the keys held
    std::uint64_t frames = 0;  // --frames N: release held keys, press Esc at N (0 = none)
    bool vga = true;
    HostObserver* observer = nullptr;

    std::uint64_t escRetrace = 0;  // the last retrace at which Esc was pressed (0 = not yet)

    bool vgaPresent() override { return vga; }
    void modeSet(Machine&, std::uint8_t) override {}
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine&, std::uint64_t) override {}
};
