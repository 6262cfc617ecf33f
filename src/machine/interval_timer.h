// The interval timer's channel 0 (ports 43h, 40h): raises IRQ 0 at 1,193,182 Hz / divisor, with
// the divisor 65,536 after power-on. A new divisor takes effect when its high byte is written.
#pragma once

#include <cstdint>

constexpr std::uint16_t PIT_CONTROL_PORT = 0x43;
constexpr std::uint16_t PIT_CHANNEL0_PORT = 0x40;
constexpr std::uint64_t PIT_CLOCK_HZ = 1193182;

struct IntervalTimer {
    std::uint32_t divisor = 65536;
    std::uint64_t periodStart = 0;  // machine time at which the current divisor was loaded
    std::uint64_t ticks = 0;        // interrupts raised since periodStart
    std::uint8_t accessMode = 3;    // 1 low byte, 2 high byte, 3 low then high
    bool expectHighByte = false;
    std::uint8_t lowByte = 0;
    std::uint8_t control = 0x36;
};

// Machine time of the next IRQ 0.
std::uint64_t timerNextInterrupt(const IntervalTimer& timer);
void timerWriteControl(IntervalTimer& timer, std::uint8_t value);
void timerWriteChannel0(IntervalTimer& timer, std::uint8_t value, std::uint64_t time);
