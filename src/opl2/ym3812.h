// The Yamaha YM3812 (OPL2) FM synthesiser with its YM3014B DAC, sample by sample: nine
// two-operator channels (or six plus five drums), one mono output at 3,579,545 / 72 Hz
// (49,715.9 samples a second). Writes land between samples: every write made before sample s is in
// force for all of sample s.
//
// The register map and the fields of each register: opl2/opl_registers.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "opl2/opl_registers.h"
#include "opl2/opl_timers.h"

constexpr int OPL_CHANNELS = 9;
constexpr int OPL_OPERATORS = 18;
constexpr double OPL_SAMPLE_RATE = static_cast<double>(OPL_CLOCK_HZ) / OPL_CLOCKS_PER_SAMPLE;

enum class EnvelopeState : std::uint8_t { ATTACK, DECAY, SUSTAIN, RELEASE };

// One operator: its counters and the values derived from its registers and its channel's.
struct OplOperator {
    std::uint32_t phase = 0;        // 10.10 fraction of a waveform cycle (20 bits used)
    std::uint32_t step = 0;         // phase step per sample, vibrato included
    std::uint16_t envelope = 1023;  // attenuation in 0.094 dB units, 1023 = silent
    EnvelopeState state = EnvelopeState::RELEASE;
    bool keyed = false;         // the key input as of the last sample
    std::uint8_t waveform = 0;  // as in force (01h bit 5 gates it)
    bool tremolo = false;
    bool vibrato = false;
    std::uint16_t level = 0;             // 8 x TL + key-scale level
    std::uint16_t sustainLevel = 0;      // in envelope units
    std::array<std::uint8_t, 4> rate{};  // effective rate for each EnvelopeState
};

// The modulator's last two outputs: what feedback and the carrier of the next sample read.
struct OplChannel {
    std::int16_t modulatorOut = 0;     // output of the latest sample
    std::int16_t modulatorBefore = 0;  // output of the sample before it
};

// Working space for one block of samples, kept in the chip so that generating needs little
// stack (audio threads have small ones).
constexpr int OPL_BLOCK = 256;
struct OplScratch {
    std::int32_t mod[OPL_CHANNELS][OPL_BLOCK + 2];  // modulator outputs, two earlier ones first
    std::uint16_t attenuation[OPL_OPERATORS][OPL_BLOCK];
    bool audible[OPL_OPERATORS];
    std::int32_t sum[OPL_BLOCK];
    std::uint32_t rhythmIndex[3][OPL_BLOCK];  // hi-hat, snare, cymbal waveform indices
};

struct Ym3812 {
    OplRegisterFile regs{};
    std::array<std::uint8_t, OPL_OPERATORS> waveSelect{};  // E0h+o as taken while enabled
    std::array<OplOperator, OPL_OPERATORS> op{};
    std::array<OplChannel, OPL_CHANNELS> channel{};
    OplTimers timers;
    std::uint64_t samples = 0;          // samples generated since reset
    std::uint32_t envelopeCounter = 0;  // 30 bits; holds s + 1 during sample s
    std::uint32_t noise = 1;            // 23-bit shift register
    std::uint16_t tremoloCounter = 0;   // 0..13439
    std::uint16_t vibratoCounter = 0;   // 0..8191
    int vibratoStep = -1;               // vibrato position the phase steps were made for
    bool dirty = true;                  // registers changed since the last sample
    bool csmKey = false;                // a timer 1 overflow keys every channel this sample
    bool csmHeld = false;               // the composite-sine key was on in the last sample
    OplScratch scratch;
};

// Power-on state: registers 00h, every operator silent, counters and timers at their start.
void ym3812Reset(Ym3812& chip);

// Writes `value` to register `reg`; it is in force from the next generated sample on. Timer
// registers act at once, at the current sample position.
void ym3812Write(Ym3812& chip, std::uint8_t reg, std::uint8_t value);

// The status byte at the current sample position (no side effects on the timers' outcome).
std::uint8_t ym3812ReadStatus(Ym3812& chip);

// Generates the next `count` output samples, as the DAC gives them, into `out`.
void ym3812Generate(Ym3812& chip, std::int16_t* out, std::size_t count);

// The YM3014B's floating-point conversion of the 16-bit sum: clipped, then 10 significant bits.
std::int16_t ym3014Convert(std::int32_t sum);
