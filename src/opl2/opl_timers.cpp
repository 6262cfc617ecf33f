#include "opl2/opl_timers.h"

namespace {

constexpr std::uint8_t FLAG_BIT[2] = {OPL_STATUS_FT1, OPL_STATUS_FT2};
constexpr std::uint32_t TICK_CLOCKS[2] = {OPL_TIMER1_TICK_CLOCKS, OPL_TIMER2_TICK_CLOCKS};

std::uint64_t period(const OplTimers& timers, int i) {
    return static_cast<std::uint64_t>(TICK_CLOCKS[i]) * (256u - timers.preset[i]);
}

}  // namespace

std::uint32_t oplTimersAdvance(OplTimers& timers, std::uint64_t clock) {
    if (clock < timers.clock) clock = timers.clock;
    std::uint32_t timer1Overflows = 0;
    for (int i = 0; i < 2; ++i) {
        if (!timers.running[i] || timers.nextOverflow[i] > clock) continue;
        // The preset cannot change between two writes, so every period up to `clock` is equal.
        std::uint64_t length = period(timers, i);
        std::uint64_t count = (clock - timers.nextOverflow[i]) / length + 1;
        timers.nextOverflow[i] += count * length;
        timers.flags = static_cast<std::uint8_t>(timers.flags | FLAG_BIT[i]);
        if (i == 0)
            timer1Overflows = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(count);
    }
    timers.clock = clock;
    return timer1Overflows;
}

void oplTimersWrite(OplTimers& timers, std::uint8_t reg, std::uint8_t value, std::uint64_t clock) {
    if (reg < 0x02 || reg > 0x04) return;
    oplTimersAdvance(timers, clock);
    clock = timers.clock;
    if (reg == 0x02 || reg == 0x03) {
        timers.preset[reg - 0x02] = value;  // takes effect at the next start or overflow
        return;
    }
    if (value & 0x80) {
        timers.flags = 0;  // IRQ reset: the rest of the write is ignored
        return;
    }
    timers.masks = static_cast<std::uint8_t>(value & (OPL_STATUS_FT1 | OPL_STATUS_FT2));
    timers.flags = static_cast<std::uint8_t>(timers.flags & ~timers.masks);
    for (int i = 0; i < 2; ++i) {
        bool start = (value >> i) & 1;
        if (start && !timers.running[i]) {
            if (i == 0) {
                timers.nextOverflow[0] = clock + period(timers, 0);
            } else {
                // Timer 2's divider runs freely from power-on: its ticks fall on multiples of
                // 1152 clocks (16 samples), so the first period ends on that grid.
                timers.nextOverflow[1] =
                    (clock / OPL_TIMER2_TICK_CLOCKS) * OPL_TIMER2_TICK_CLOCKS + period(timers, 1);
            }
        }
        timers.running[i] = start;
    }
}

std::uint8_t oplTimersStatus(OplTimers& timers, std::uint64_t clock) {
    oplTimersAdvance(timers, clock);
    std::uint8_t visible = static_cast<std::uint8_t>(timers.flags & ~timers.masks);
    std::uint8_t status = static_cast<std::uint8_t>(visible | OPL_STATUS_IDLE_BITS);
    if (visible) status = static_cast<std::uint8_t>(status | OPL_STATUS_IRQ);
    return status;
}
