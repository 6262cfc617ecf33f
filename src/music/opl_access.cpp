/*
 * Drives the FM chip through its index and data ports. The two register writers share the caller's
 * OplShadow: the cached one compares against it and hands a changed value to the forced one, which
 * updates the copy and then the chip. Detection uses its own write form and judges the chip by its
 * timer flags.
 */
#include "music/opl_access.h"

#include "machine/machine.h"

namespace {

void chipAccess(Machine& machine, std::uint8_t reg, std::uint8_t value) {
    out(machine, OPL_INDEX_PORT, reg);
    for (int i = 0; i < OPL_INDEX_DELAY_READS; ++i)
        (void)in(machine, OPL_INDEX_PORT);
    out(machine, OPL_DATA_PORT, value);
    for (int i = 0; i < OPL_DATA_DELAY_READS; ++i)
        (void)in(machine, OPL_DATA_PORT);
}

// Detection writes straight to the ports, past the register copy.
void detectWrite(Machine& machine, std::uint8_t reg, std::uint8_t value) {
    out(machine, OPL_INDEX_PORT, reg);
    for (int i = 0; i < OPL_DETECT_INDEX_READS; ++i)
        (void)in(machine, OPL_INDEX_PORT);
    out(machine, OPL_DATA_PORT, value);
}

// Keeps bit 7 (either timer expired), bit 6 (timer 1) and bit 5 (timer 2) of the status byte.
std::uint8_t timerFlags(Machine& machine) {
    return static_cast<std::uint8_t>(in(machine, OPL_INDEX_PORT) & 0xE0);
}

}  // namespace

// A fresh copy is all zero, so a cached zero would be skipped whatever the chip holds; resetOpl
// has to come first.
void writeOplCached(Machine& machine, OplShadow& shadow, std::uint8_t reg, std::uint8_t value) {
    if (shadow[reg] == value) return;
    writeOplForced(machine, shadow, reg, value);
}

void writeOplForced(Machine& machine, OplShadow& shadow, std::uint8_t reg, std::uint8_t value) {
    shadow[reg] = value;
    chipAccess(machine, reg, value);
}

bool detectOpl(Machine& machine) {
    detectWrite(machine, REG_TEST, 0x00);
    detectWrite(machine, REG_TIMER_CONTROL, 0x60);  // reset both timers
    detectWrite(machine, REG_TIMER_CONTROL, 0x80);  // reset the flags
    std::uint8_t before = timerFlags(machine);
    detectWrite(machine, REG_TIMER1, 0xFF);         // timer 1 overflows after one 80 us step
    detectWrite(machine, REG_TIMER_CONTROL, 0x21);  // start timer 1, timer 2 masked
    for (int i = 0; i < OPL_DETECT_WAIT_READS; ++i)
        (void)in(machine, OPL_DATA_PORT);
    std::uint8_t after = timerFlags(machine);
    detectWrite(machine, REG_TIMER_CONTROL, 0x60);
    detectWrite(machine, REG_TIMER_CONTROL, 0x80);
    // C0h is bit 7 with bit 6. A port that reads the same value each time cannot pass both tests.
    return before == 0x00 && after == 0xC0;
}

void resetOpl(Machine& machine, OplShadow& shadow) {
    // Forced, because the copy may not match the chip yet.
    for (int reg = REG_TEST; reg <= OPL_LAST_REGISTER; ++reg)
        writeOplForced(machine, shadow, static_cast<std::uint8_t>(reg), 0x00);
    writeOplForced(machine, shadow, REG_TEST, WAVE_SELECT_ENABLE_BIT);
    writeOplForced(machine, shadow, REG_CSM_NOTE_SELECT, NOTE_SELECT_BIT);  // composite sine off
    writeOplForced(machine, shadow, REG_RHYTHM,
                   DEEP_TREMOLO_BIT | DEEP_VIBRATO_BIT);  // rhythm mode off
}
