// The sound captures of a run, fed by the card's register writes stamped with machine time:
//   --wav FILE      the chip model's output, 16-bit mono PCM at 49,716 Hz, sample for sample;
//   --vgm FILE      VGM 1.51 for the YM3812 (clock 3,579,545 Hz): command 5Ah, waits in 44,100 Hz
//                   samples, no GD3 tag;
//   --opl-log FILE  every register write as a register script (`@N`, `RR VV`, `end N`).
// A write at machine time t lands before chip sample floor(t_us x 3,579,545 / 72 / 1,000,000), in
// all three files alike. A run from power-on covers machine time from 0 to its end, and its log
// played through the chip gives its WAV exactly. A run from a loaded state covers the time from
// the state on, positions counted from there: its WAV goes on from the chip as the state holds
// it (the tail of the WAV of the game played without stopping), and its VGM and log open with
// the writes that set every register written since power-on to its value, in register order,
// key-on bits last. Those writes give the registers, not the envelopes and phases the chip had,
// so such a log played through a chip from power-on sounds alike but not sample for sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/vgm_format.h"
#include "machine/chip_in_step.h"

struct Opl2Card;
struct OutputFile;

struct SoundCapture {
    // Outputs opened by the caller before the run (nullptr: that capture is off). Their write
    // faults stay with them, reported when they are committed.
    OutputFile* wav = nullptr;
    OutputFile* vgm = nullptr;
    OutputFile* oplLog = nullptr;

    // The chip in step with the machine, attached to the card by the caller: the WAV takes its
    // samples (needed with `wav`).
    ChipInStep* chip = nullptr;
    // The chip sample the captures begin at: 0 from power-on, a loaded state's position.
    std::uint64_t origin = 0;
    std::uint64_t wavSamples = 0;            // chip samples written to the WAV
    std::uint64_t vgmSamples = 0;            // 44.1 kHz samples waited in the VGM so far
    std::uint64_t vgmBytes = 0;              // VGM data written after the header
    std::uint64_t logPosition = UINT64_MAX;  // the last `@N` written to the log
};

// The VGM position (44,100 Hz samples) of chip sample `sample`.
constexpr std::uint64_t vgmSampleAt(std::uint64_t sample) {
    return sample * VGM_SAMPLE_RATE * OPL_CLOCKS_PER_SAMPLE / OPL_CLOCK_HZ;
}

// Writes the file headers and attaches the capture to the card and the chip; with `fromState`
// the captures begin at the chip's present sample, the VGM and log with the chip's registers.
// Returns false if the card has no room for another listener: then every capture is failed, so
// that committing it removes it and says so, as for any output that could not be written.
bool startSoundCapture(SoundCapture& capture, Opl2Card& card, bool fromState);

// Brings every capture up to machine time `endTime` and completes the files' headers.
void finishSoundCapture(SoundCapture& capture, std::uint64_t endTime);

// The writes that set every register written since power-on to the chip's value, in register
// order, with the key-on bits (B0h-B8h bit 5, BDh bits 0-4) set only by a second write at the end.
struct RegisterWrite {
    std::uint8_t reg;
    std::uint8_t value;
};
std::vector<RegisterWrite> registerSetup(const ChipInStep& chip);
