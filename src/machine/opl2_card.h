// The FM sound card's register side at ports 388h (index / status) and 389h (data): the register
// latch, the chip's two timers with their status flags running on machine time, and listeners
// that receive every register write stamped with machine time (the chip model in the audio
// callback, the captures). Without a card (connected = false) reads give FFh and writes vanish.
//
// The timers are the chip's own (opl2/opl_timers.h) driven by the master clock that machine time
// gives: clock(t) = floor(t_us x 3,579,545 / 1,000,000), so timer 1 overflows 288 clocks
// (80.46 us) a tick after its start and a status read sees exactly what the chip would show.
#pragma once

#include <array>
#include <cstdint>

#include "opl2/opl_timers.h"

// Port 388h: write = register number, read = status (bit 7 IRQ, bit 6 timer 1, bit 5 timer 2).
// Port 389h: write = value for the register last selected.
constexpr std::uint16_t OPL_INDEX_PORT = 0x388;
constexpr std::uint16_t OPL_DATA_PORT = 0x389;
constexpr int OPL_MAX_LISTENERS = 4;

using OplWriteListener = void (*)(void* context, std::uint64_t time, std::uint8_t reg,
                                  std::uint8_t value);

struct OplListenerEntry {
    OplWriteListener function = nullptr;
    void* context = nullptr;
};

struct Opl2Card {
    bool connected = true;
    std::uint8_t index = 0;  // the register the next data write goes to
    OplTimers timers;
    std::array<OplListenerEntry, OPL_MAX_LISTENERS> listeners{};
    int listenerCount = 0;
};

// The chip's master clock at machine time `time` (microseconds).
constexpr std::uint64_t oplClockAt(std::uint64_t time) {
    return time * OPL_CLOCK_HZ / 1000000u;
}

// The chip sample position of machine time `time`: floor(t_us x 3,579,545 / 72 / 1,000,000).
constexpr std::uint64_t oplSampleAt(std::uint64_t time) {
    return oplClockAt(time) / OPL_CLOCKS_PER_SAMPLE;
}

// Latches the register number for the next data write.
void oplWriteIndex(Opl2Card& card, std::uint8_t value);
// Writes the latched register at machine time `time`: timers act at once, listeners are told.
void oplWriteData(Opl2Card& card, std::uint8_t value, std::uint64_t time);
// A read of the data port: 00h with the card, FFh without (nothing drives the bus).
inline std::uint8_t oplReadData(const Opl2Card& card) {
    return card.connected ? 0x00 : 0xFF;
}
// The status byte at machine time `time` (FFh without a card).
std::uint8_t oplReadStatus(Opl2Card& card, std::uint64_t time);
// Attaches a listener for every later register write, after those attached before; false (and
// nothing attached) when all places are taken.
[[nodiscard]] bool oplAddListener(Opl2Card& card, OplWriteListener function, void* context);
