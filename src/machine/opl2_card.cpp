#include "machine/opl2_card.h"

namespace {

constexpr std::uint8_t STATUS_IRQ = 0x80;
constexpr std::uint8_t STATUS_TIMER1 = 0x40;
constexpr std::uint8_t STATUS_TIMER2 = 0x20;

// Raises the flag of a running timer once it has overflowed at least once by `time`.
void updateTimer(Opl2Card& card, const OplTimer& timer, std::uint64_t step, std::uint8_t flag,
                 std::uint8_t maskBit, std::uint64_t time) {
    if (!timer.running || (card.control & maskBit)) return;
    std::uint64_t overflow = timer.startTime + (256u - timer.preset) * step;
    if (time >= overflow) card.flags = static_cast<std::uint8_t>(card.flags | flag | STATUS_IRQ);
}

void updateFlags(Opl2Card& card, std::uint64_t time) {
    updateTimer(card, card.timer1, OPL_TIMER1_STEP_US, STATUS_TIMER1, 0x40, time);
    updateTimer(card, card.timer2, OPL_TIMER2_STEP_US, STATUS_TIMER2, 0x20, time);
}

}  // namespace

void oplWriteIndex(Opl2Card& card, std::uint8_t value) {
    if (!card.connected) return;
    card.index = value;
}

void oplWriteData(Opl2Card& card, std::uint8_t value, std::uint64_t time) {
    if (!card.connected) return;
    updateFlags(card, time);
    switch (card.index) {
        case 0x02:
            card.timer1.preset = value;
            break;
        case 0x03:
            card.timer2.preset = value;
            break;
        case 0x04:
            if (value & 0x80) {
                card.flags = 0;  // reset the flags; the other bits are ignored
                break;
            }
            card.control = value;
            if ((value & 0x01) && !card.timer1.running) card.timer1.startTime = time;
            if ((value & 0x02) && !card.timer2.running) card.timer2.startTime = time;
            card.timer1.running = value & 0x01;
            card.timer2.running = value & 0x02;
            break;
        default:
            break;
    }
    if (card.listener) card.listener(card.listenerContext, time, card.index, value);
}

std::uint8_t oplReadStatus(Opl2Card& card, std::uint64_t time) {
    if (!card.connected) return 0xFF;
    updateFlags(card, time);
    return static_cast<std::uint8_t>(card.flags | 0x06);  // the YM3812's unused bits read as 6
}
