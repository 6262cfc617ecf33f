/*
 * Connects the machine to a frontend through buffers in the host: key changes go in at each
 * retrace, and the picture and sound are left there to be collected. startLibretroHost must run
 * first, since it clears those buffers and attaches the chip.
 */
#include "host/libretro_host.h"

#include <algorithm>

#include "host/picture_scaler.h"
#include "machine/machine.h"

namespace {

void keepSamples(void* context, const std::int16_t* samples, std::size_t count) {
    auto& sound = *static_cast<std::vector<std::int16_t>*>(context);
    for (std::size_t i = 0; i < count; ++i) {
        sound.push_back(samples[i]);
        sound.push_back(samples[i]);
    }
}

}  // namespace

void LibretroHost::retrace(Machine& machine, std::uint64_t k) {
    deliverKeyChanges(changes, keys, machine, k, nullptr);
    std::uint32_t colours[256];
    expandPalette(machine.vga.dac.data(), colours);
    const std::uint8_t* pixels = videoMemory(machine);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = colours[pixels[i]];
    frameRetrace = k;
}

bool startLibretroHost(LibretroHost& host, Machine& machine) {
    restartKeys(host.keys);
    host.changes.pending.clear();
    host.changes.deferred.clear();
    host.changes.holders.fill(0);
    host.frame.fill(0);
    host.frameRetrace = 0;
    host.sound.clear();
    resetChipInStep(host.chip);
    host.chip.sink = keepSamples;
    // The chip keeps this address, so the host must stay where it is in memory while attached.
    host.chip.sinkContext = &host.sound;
    return attachChipInStep(machine.opl, host.chip);
}

void holdAfterLoad(LibretroHost& host, const std::vector<std::uint16_t>& holding) {
    KeyChanges& changes = host.changes;
    changes.pending.clear();
    changes.deferred.clear();
    changes.holders.fill(0);
    for (std::uint16_t code : holding)
        ++changes.holders[code];
    // Releases are queued before presses. The retrace 0 in both is a placeholder until delivery.
    for (std::uint16_t key : host.keys.heldOrder)
        if (changes.holders[key] == 0) changes.pending.push_back(makeKeyEvent(0, key, false));
    std::vector<std::uint16_t> pressed;
    for (std::uint16_t code : holding) {
        // Two holders of one code count as 2 in holders but must give one press, hence the list of
        // codes already queued.
        if (host.keys.held[code] ||
            std::find(pressed.begin(), pressed.end(), code) != pressed.end())
            continue;
        pressed.push_back(code);
        changes.pending.push_back(makeKeyEvent(0, code, true));
    }
}
