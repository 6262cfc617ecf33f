// The master interrupt controller, as far as the program uses it: IRQ 0 (timer, interrupt 8) and
// IRQ 1 (keyboard, interrupt 9), one in service at a time, cleared by a non-specific end of
// interrupt (20h to port 20h). Port 21h holds the mask.
#pragma once

#include <cstdint>

constexpr std::uint16_t PIC_COMMAND_PORT = 0x20;
constexpr std::uint16_t PIC_DATA_PORT = 0x21;
constexpr std::uint8_t PIC_END_OF_INTERRUPT = 0x20;
constexpr std::uint8_t IRQ_BASE_VECTOR = 8;

struct InterruptController {
    std::uint8_t pending = 0;    // requested lines (bit n = IRQ n)
    std::uint8_t inService = 0;  // lines being served
    std::uint8_t mask = 0;
};

// The highest-priority requested line that may be delivered now, or -1.
int picNextIrq(const InterruptController& pic);
// A non-specific end of interrupt: clears the highest-priority line in service; returns it or -1.
int picEndOfInterrupt(InterruptController& pic);
