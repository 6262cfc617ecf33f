/*
 * Keeps the emulated VGA's registers and works out the retrace bit from the time passed in, so no
 * timer state is kept for it; a status read stores only the number of the retrace it saw.
 */
#include "machine/vga.h"

#include "machine/machine.h"
#include "machine/services.h"

void vgaWriteDacIndex(Vga& vga, std::uint8_t index) {
    vga.writeIndex = index;
    vga.component = 0;
}

void vgaWriteDacData(Vga& vga, std::uint8_t value) {
    // With writeIndex at most 255 and component at most 2, the last entry reached is 255 x 3 + 2 =
    // 767, the end of dac.
    vga.dac[vga.writeIndex * 3u + vga.component] =
        static_cast<std::uint8_t>(value & DAC_COMPONENT_BITS);
    if (++vga.component == 3) {
        vga.component = 0;
        ++vga.writeIndex;  // wraps from 255 to 0 as the DAC's does
    }
}

std::uint8_t vgaInputStatus(std::uint64_t time) {
    if (time < RETRACE_PERIOD_US) return 0;
    return (time % RETRACE_PERIOD_US) < RETRACE_PULSE_US ? VGA_RETRACE_BIT : 0;
}

std::uint8_t vgaReadInputStatus(Vga& vga, std::uint64_t time) {
    std::uint8_t status = vgaInputStatus(time);
    if (status & VGA_RETRACE_BIT) vga.retraceSeen = time / RETRACE_PERIOD_US;
    return status;
}

std::uint64_t vgaNextStatusChange(std::uint64_t time) {
    if (time < RETRACE_PERIOD_US) return RETRACE_PERIOD_US;
    std::uint64_t phase = time % RETRACE_PERIOD_US;
    std::uint64_t start = time - phase;
    return phase < RETRACE_PULSE_US ? start + RETRACE_PULSE_US : start + RETRACE_PERIOD_US;
}

void vgaSetMode(Vga& vga, std::uint8_t mode) {
    vga.mode = mode;
    if (mode == VIDEO_MODE_13H) vga.memory.fill(0);
}
