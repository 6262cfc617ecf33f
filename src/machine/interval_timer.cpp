#include "machine/interval_timer.h"

std::uint64_t timerNextInterrupt(const IntervalTimer& timer) {
    // Interrupt n (n = 1, 2, ...) after loading comes n * divisor clock ticks later, rounded up to
    // the next whole microsecond.
    std::uint64_t clocks = (timer.ticks + 1) * timer.divisor;
    return timer.periodStart + (clocks * 1000000 + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ;
}

void timerWriteControl(IntervalTimer& timer, std::uint8_t value) {
    if ((value >> 6) != 0) return;  // only channel 0 is modelled
    std::uint8_t access = (value >> 4) & 3;
    if (access == 0) return;  // counter latch: nothing the program reads back
    timer.control = value;
    timer.accessMode = access;
    timer.expectHighByte = false;
}

static void loadDivisor(IntervalTimer& timer, std::uint32_t value, std::uint64_t time) {
    timer.divisor = value == 0 ? 65536 : value;
    timer.periodStart = time;
    timer.ticks = 0;
}

void timerWriteChannel0(IntervalTimer& timer, std::uint8_t value, std::uint64_t time) {
    switch (timer.accessMode) {
        case 1:
            loadDivisor(timer, value, time);
            break;
        case 2:
            loadDivisor(timer, static_cast<std::uint32_t>(value) << 8, time);
            break;
        default:
            if (!timer.expectHighByte) {
                timer.lowByte = value;
                timer.expectHighByte = true;
            } else {
                timer.expectHighByte = false;
                loadDivisor(timer, timer.lowByte | (static_cast<std::uint32_t>(value) << 8), time);
            }
            break;
    }
}
