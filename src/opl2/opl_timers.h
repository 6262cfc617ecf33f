// The YM3812's two timers and its status byte, counted in master clocks (3,579,545 Hz). The chip
// model runs them on its sample clock (72 master clocks a sample); the sound card runs the same
// logic on machine time, so that a program polling the status sees what a real card shows.
//
// Timer 1 counts 288-clock ticks (80.457 us), timer 2 1152-clock ticks (321.83 us). A started
// timer counts up from its preset and overflows after 256 - preset ticks: it raises its flag,
// reloads the preset as it is at that moment and goes on while its start bit stays set. Timer 2's
// divider runs freely from power-on, so its first period after a start ends on the divider's
// 16-sample grid.
#pragma once

#include <array>
#include <cstdint>

constexpr std::uint32_t OPL_CLOCK_HZ = 3579545;
constexpr std::uint32_t OPL_CLOCKS_PER_SAMPLE = 72;
constexpr std::uint32_t OPL_TIMER1_TICK_CLOCKS = 288;
constexpr std::uint32_t OPL_TIMER2_TICK_CLOCKS = 1152;

constexpr std::uint8_t OPL_STATUS_IRQ = 0x80;
constexpr std::uint8_t OPL_STATUS_FT1 = 0x40;
constexpr std::uint8_t OPL_STATUS_FT2 = 0x20;
constexpr std::uint8_t OPL_STATUS_IDLE_BITS = 0x06;  // bits 2 and 1 always read as 1

struct OplTimers {
    std::array<std::uint8_t, 2> preset{};         // registers 02h, 03h
    std::array<bool, 2> running{};                // register 04h bits 0, 1
    std::array<std::uint64_t, 2> nextOverflow{};  // master clock of the next overflow
    std::uint8_t masks = 0;                       // register 04h bits 6, 5 (MASK1, MASK2)
    std::uint8_t flags = 0;   // FT1 / FT2 as latched, masked ones included (hidden)
    std::uint64_t clock = 0;  // the master clock the timers have been brought up to
};

// Brings the timers up to `clock` (never backwards) and returns how many times timer 1
// overflowed on the way (the composite-sine trigger).
std::uint32_t oplTimersAdvance(OplTimers& timers, std::uint64_t clock);

// A write to register 02h, 03h or 04h at `clock`; other registers are ignored.
void oplTimersWrite(OplTimers& timers, std::uint8_t reg, std::uint8_t value, std::uint64_t clock);

// The status byte at `clock`: IRQ, the unmasked flags and the two bits that always read as 1.
std::uint8_t oplTimersStatus(OplTimers& timers, std::uint64_t clock);
