// Every access of the music player to the FM chip: the two ports, the delay reads the chip needs
// after each write, the register copy that lets unchanged writes be skipped, detection and reset.
//
// The card's two ports are OPL_INDEX_PORT (388h) and OPL_DATA_PORT (389h) of machine/opl2_card.h.
// A chip access: register number to 388h, 8 reads of 388h, value to 389h, 35 reads of 389h — 45
// port accesses, about 45 us, whatever the processor's speed.
#pragma once

#include <array>
#include <cstdint>

#include "machine/opl2_card.h"
#include "opl2/opl_registers.h"

struct Machine;

constexpr int OPL_INDEX_DELAY_READS = 8;
constexpr int OPL_DATA_DELAY_READS = 35;
constexpr std::uint8_t OPL_DETECT_FAILURE = 4;
constexpr std::uint8_t OPL_LAST_REGISTER = REG_WAVEFORM_LAST;  // waveform of the last operator

// Detection's own write form waits 35 reads of 388h after the register number and none after the
// value; the timer wait is 6 x 35 reads of 389h.
constexpr int OPL_DETECT_INDEX_READS = 35;
constexpr int OPL_DETECT_WAIT_READS = 6 * 35;

// The last value the player wrote to each register 00h..F5h (entry 00h is never used).
using OplShadow = std::array<std::uint8_t, OPL_LAST_REGISTER + 1>;

// Writes only when the register's copy differs from the value; an unchanged value touches no port.
void writeOplCached(Machine& machine, OplShadow& shadow, std::uint8_t reg, std::uint8_t value);
// Always stores the value in the copy and makes the full chip access.
void writeOplForced(Machine& machine, OplShadow& shadow, std::uint8_t reg, std::uint8_t value);
// True when a chip answers: timer 1 raises its flags within 210 us. Leaves register 01h at 00h and
// never touches the copy.
bool detectOpl(Machine& machine);
// Zeroes every register 01h..F5h, then sets 01h = 20h, 08h = 40h, BDh = C0h (248 forced writes);
// afterwards the copy matches the chip.
void resetOpl(Machine& machine, OplShadow& shadow);
