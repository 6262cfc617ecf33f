#include "machine/interrupt_controller.h"

int picNextIrq(const InterruptController& pic) {
    for (int line = 0; line < 8; ++line) {
        std::uint8_t bit = static_cast<std::uint8_t>(1u << line);
        // Tested before the pending bit: with IRQ 1 in service IRQ 0 still gets through, but not
        // the reverse.
        if (pic.inService & bit) return -1;  // a line of equal or higher priority is served
        if ((pic.pending & bit) && !(pic.mask & bit)) return line;
    }
    return -1;
}

int picEndOfInterrupt(InterruptController& pic) {
    for (int line = 0; line < 8; ++line) {
        std::uint8_t bit = static_cast<std::uint8_t>(1u << line);
        if (pic.inService & bit) {
            pic.inService = static_cast<std::uint8_t>(pic.inService & ~bit);
            return line;
        }
    }
    return -1;
}
