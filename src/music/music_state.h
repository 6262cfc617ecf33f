// The music player's whole state: the chip's register copy, the nine channels and song slots,
// the master volume and the timer hook. It reaches the chip and the timer only through the
// machine's ports and services.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"
#include "music/effects.h"
#include "music/module_format.h"
#include "music/opl_access.h"
#include "music/sequencer.h"
#include "music/voices.h"

// The outcome of a service: success, or failure with a small code (detection 4, volume 0).
struct MusicResult {
    bool ok = true;
    std::uint8_t code = 0;
};

struct MusicPlayer {
    Machine* machine = nullptr;
    OplShadow oplShadow{};
    std::array<ChannelState, CHANNEL_COUNT> channels{};
    std::uint8_t masterVolume = FULL_MASTER_VOLUME;
    std::array<ModuleSlot, SLOT_COUNT> slots{};
    std::uint8_t currentTick = 0;
    std::uint8_t currentSlot = 0;
    std::uint16_t tempo = 0;
    bool tempoSetsTimer = false;
    bool timerVectorSaved = false;
    FarPointer savedTimerVector = 0;
    bool timerInstalled = false;  // musicTimerInterrupt is the interrupt 8 vector
};

inline void writeOplCached(MusicPlayer& player, std::uint8_t reg, std::uint8_t value) {
    writeOplCached(*player.machine, player.oplShadow, reg, value);
}
inline void writeOplForced(MusicPlayer& player, std::uint8_t reg, std::uint8_t value) {
    writeOplForced(*player.machine, player.oplShadow, reg, value);
}
// The module of the slot that owns the channel.
inline const MusicModule& channelModule(const MusicPlayer& player, int channel) {
    return player.slots[player.channels[channel].slot].module;
}
