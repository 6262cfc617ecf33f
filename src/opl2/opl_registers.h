// The YM3812's registers as a program writes them through the index and data ports: the map of
// every register with a function, drawn bit by bit, its numbers, and one accessor per field.
//
// Register map (registers not listed have no function):
//
//   01h   | 7 | 6 | 5 | 4 | 3 | 2 | 1 | 0 |
//         | test  |WSE|     test          |   WSE: E0h-F5h may choose waveforms
//   02h   |         timer 1 preset        |   80.5 us ticks, overflows after 256 - preset
//   03h   |         timer 2 preset        |   321.8 us ticks
//   04h   |RST|MS1|MS2| -   -   - |ST2|ST1|   RST: clear flags (rest ignored); MSn: mask flag n;
//                                             STn: run timer n
//   08h   |CSM|NTS| -   -   -   -   -   - |   CSM: timer 1 keys all channels; NTS: key code
//                                             takes F-number bit 8 instead of bit 9
//   BDh   |DAM|DVB|RHY|BD |SD |TOM|TC |HH |   DAM: tremolo 4.8 dB (else 1 dB); DVB: vibrato 14
//                                             cents (else 7); RHY: rhythm mode; then drum keys
//
//   Channel c = 0..8:
//   A0h+c |        F-number bits 7-0      |
//   B0h+c | -   - |KON|   BLOCK   | F 9-8 |   key on, octave 0-7, F-number bits 9-8
//   C0h+c | -   -   -   - |    FB     |CNT|   modulator feedback 0-7; CNT: 0 FM, 1 additive
//
//   Operator at offset o (00h-05h, 08h-0Dh, 10h-15h):
//   20h+o |AM |VIB|EGT|KSR|     MULT      |   tremolo, vibrato, sustained envelope, key-scale
//                                             rate, multiplier (x1/2, 1..10, 10, 12, 12, 15, 15)
//   40h+o |  KSL  |          TL           |   key-scale level (00 none, 10 1.5, 01 3, 11 6
//                                             dB/octave), total level in 0.75 dB steps
//   60h+o |      AR       |      DR       |   attack rate, decay rate
//   80h+o |      SL       |      RR       |   sustain level (3 dB steps, 15 = 93 dB), release
//   E0h+o | -   -   -   -   -   - |  WS   |   sine, half sine, absolute sine, quarter sine;
//                                             taken only while WSE is set, sine while it is clear
//
//   Channel c's modulator is operator (c mod 3) + 6 x (c / 3), its carrier that plus 3; operator
//   n sits at offset n + 2 x (n / 6). In rhythm mode channel 6 is the bass drum (both
//   operators), offsets 11h / 14h the hi-hat / snare, 12h / 15h the tom-tom / top cymbal.
//
// Status (read at the index port): | IRQ | FT1 | FT2 | 0 | 0 | 1 | 1 | 0 |
#pragma once

#include <array>
#include <cstdint>

constexpr int OPL_REGISTERS = 256;

// ---- Register fields, one mask and one accessor per field of the map above -----------------

using OplRegisterFile = std::array<std::uint8_t, OPL_REGISTERS>;

constexpr std::uint8_t REG_TEST = 0x01;
constexpr std::uint8_t REG_TIMER1 = 0x02;
constexpr std::uint8_t REG_TIMER2 = 0x03;
constexpr std::uint8_t REG_TIMER_CONTROL = 0x04;
constexpr std::uint8_t REG_CSM_NOTE_SELECT = 0x08;
constexpr std::uint8_t REG_RHYTHM = 0xBD;
// + channel
constexpr std::uint8_t REG_FNUMBER_LOW = 0xA0;
constexpr std::uint8_t REG_KEY_BLOCK = 0xB0;
constexpr std::uint8_t REG_FEEDBACK = 0xC0;
// + operator offset
constexpr std::uint8_t REG_CHARACTER = 0x20;
constexpr std::uint8_t REG_LEVEL = 0x40;
constexpr std::uint8_t REG_ATTACK_DECAY = 0x60;
constexpr std::uint8_t REG_SUSTAIN_RELEASE = 0x80;
constexpr std::uint8_t REG_WAVEFORM = 0xE0;
constexpr std::uint8_t REG_WAVEFORM_LAST = 0xF5;

constexpr std::uint8_t WAVE_SELECT_ENABLE_BIT = 0x20;  // 01h
constexpr std::uint8_t CSM_BIT = 0x80;                 // 08h
constexpr std::uint8_t NOTE_SELECT_BIT = 0x40;         // 08h
constexpr std::uint8_t DEEP_TREMOLO_BIT = 0x80;        // BDh
constexpr std::uint8_t DEEP_VIBRATO_BIT = 0x40;        // BDh
constexpr std::uint8_t RHYTHM_BIT = 0x20;              // BDh
constexpr std::uint8_t DRUM_KEY_BITS = 0x1F;           // BDh
constexpr std::uint8_t KEY_ON_REGISTER_BIT = 0x20;     // B0h + channel
constexpr std::uint8_t BLOCK_BITS = 0x1C;              // B0h + channel
constexpr std::uint8_t FNUMBER_HIGH_BITS = 0x03;       // B0h + channel
constexpr std::uint8_t FEEDBACK_BITS = 0x0E;           // C0h + channel
constexpr std::uint8_t ADDITIVE_BIT = 0x01;            // C0h + channel
constexpr std::uint8_t TREMOLO_BIT = 0x80;             // 20h + operator
constexpr std::uint8_t VIBRATO_BIT = 0x40;             // 20h + operator
constexpr std::uint8_t SUSTAINED_BIT = 0x20;           // 20h + operator
constexpr std::uint8_t KEY_SCALE_RATE_BIT = 0x10;      // 20h + operator
constexpr std::uint8_t MULTIPLE_BITS = 0x0F;           // 20h + operator
constexpr std::uint8_t KEY_SCALE_LEVEL_BITS = 0xC0;    // 40h + operator
constexpr std::uint8_t TOTAL_LEVEL_BITS = 0x3F;        // 40h + operator
constexpr std::uint8_t HIGH_RATE_BITS = 0xF0;          // 60h, 80h + operator: AR, SL
constexpr std::uint8_t LOW_RATE_BITS = 0x0F;           // 60h, 80h + operator: DR, RR
constexpr std::uint8_t WAVEFORM_BITS = 0x03;           // E0h + operator

// 01h, 08h, BDh.
constexpr bool waveSelectEnabled(const OplRegisterFile& r) {
    return r[REG_TEST] & WAVE_SELECT_ENABLE_BIT;
}
constexpr bool compositeSineMode(const OplRegisterFile& r) {
    return r[REG_CSM_NOTE_SELECT] & CSM_BIT;
}
constexpr bool noteSelect(const OplRegisterFile& r) {
    return r[REG_CSM_NOTE_SELECT] & NOTE_SELECT_BIT;
}
constexpr bool deepTremolo(const OplRegisterFile& r) {
    return r[REG_RHYTHM] & DEEP_TREMOLO_BIT;
}
constexpr bool deepVibrato(const OplRegisterFile& r) {
    return r[REG_RHYTHM] & DEEP_VIBRATO_BIT;
}
constexpr bool rhythmMode(const OplRegisterFile& r) {
    return r[REG_RHYTHM] & RHYTHM_BIT;
}
// The five drum key bits BD SD TOM TC HH (10h, 08h, 04h, 02h, 01h).
constexpr std::uint8_t drumKeys(const OplRegisterFile& r) {
    return static_cast<std::uint8_t>(r[REG_RHYTHM] & DRUM_KEY_BITS);
}

// Channel c: A0h+c, B0h+c, C0h+c.
constexpr std::uint32_t channelFNumber(const OplRegisterFile& r, int c) {
    return r[REG_FNUMBER_LOW + c] |
           (static_cast<std::uint32_t>(r[REG_KEY_BLOCK + c] & FNUMBER_HIGH_BITS) << 8);
}
constexpr std::uint32_t channelBlock(const OplRegisterFile& r, int c) {
    return (r[REG_KEY_BLOCK + c] & BLOCK_BITS) >> 2;
}
constexpr bool channelKeyOn(const OplRegisterFile& r, int c) {
    return r[REG_KEY_BLOCK + c] & KEY_ON_REGISTER_BIT;
}
constexpr std::uint32_t channelFeedback(const OplRegisterFile& r, int c) {
    return (r[REG_FEEDBACK + c] & FEEDBACK_BITS) >> 1;
}
constexpr bool channelAdditive(const OplRegisterFile& r, int c) {
    return r[REG_FEEDBACK + c] & ADDITIVE_BIT;
}

// The operator at register offset o: 20h+o, 40h+o, 60h+o, 80h+o.
constexpr bool opTremolo(const OplRegisterFile& r, int o) {
    return r[REG_CHARACTER + o] & TREMOLO_BIT;
}
constexpr bool opVibrato(const OplRegisterFile& r, int o) {
    return r[REG_CHARACTER + o] & VIBRATO_BIT;
}
constexpr bool opSustained(const OplRegisterFile& r, int o) {
    return r[REG_CHARACTER + o] & SUSTAINED_BIT;
}
constexpr bool opKeyScaleRate(const OplRegisterFile& r, int o) {
    return r[REG_CHARACTER + o] & KEY_SCALE_RATE_BIT;
}
constexpr std::uint32_t opMultiple(const OplRegisterFile& r, int o) {
    return r[REG_CHARACTER + o] & MULTIPLE_BITS;
}
constexpr std::uint32_t opKeyScaleLevel(const OplRegisterFile& r, int o) {
    return (r[REG_LEVEL + o] & KEY_SCALE_LEVEL_BITS) >> 6;
}
constexpr std::uint32_t opTotalLevel(const OplRegisterFile& r, int o) {
    return r[REG_LEVEL + o] & TOTAL_LEVEL_BITS;
}
constexpr std::uint32_t opAttackRate(const OplRegisterFile& r, int o) {
    return (r[REG_ATTACK_DECAY + o] & HIGH_RATE_BITS) >> 4;
}
constexpr std::uint32_t opDecayRate(const OplRegisterFile& r, int o) {
    return r[REG_ATTACK_DECAY + o] & LOW_RATE_BITS;
}
constexpr std::uint32_t opSustainLevel(const OplRegisterFile& r, int o) {
    return (r[REG_SUSTAIN_RELEASE + o] & HIGH_RATE_BITS) >> 4;
}
constexpr std::uint32_t opReleaseRate(const OplRegisterFile& r, int o) {
    return r[REG_SUSTAIN_RELEASE + o] & LOW_RATE_BITS;
}
