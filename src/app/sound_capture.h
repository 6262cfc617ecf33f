// The sound captures of a run, fed by the card's register writes stamped with machine time and
// covering machine time from 0 to the end of the run:
//   --wav FILE      the chip model's output, 16-bit mono PCM at 49,716 Hz, sample for sample;
//   --vgm FILE      VGM 1.51 for the YM3812 (clock 3,579,545 Hz): command 5Ah, waits in 44,100 Hz
//                   samples, no GD3 tag;
//   --opl-log FILE  every register write as a register script (`@N`, `RR VV`, `end N`).
// A write at machine time t lands before chip sample floor(t_us x 3,579,545 / 72 / 1,000,000), in
// all three files alike, so that the log played through the chip gives the WAV exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/vgm_format.h"
#include "opl2/ym3812.h"

struct Opl2Card;
struct OutputFile;

struct SoundCapture {
    // Outputs opened by the caller before the run (nullptr: that capture is off). Their write
    // faults stay with them, reported when they are committed.
    OutputFile* wav = nullptr;
    OutputFile* vgm = nullptr;
    OutputFile* oplLog = nullptr;

    std::unique_ptr<Ym3812> chip;            // the model behind the WAV
    std::uint64_t wavSamples = 0;            // chip samples written to the WAV
    std::uint64_t vgmSamples = 0;            // 44.1 kHz samples waited in the VGM so far
    std::uint64_t vgmBytes = 0;              // VGM data written after the header
    std::uint64_t logPosition = UINT64_MAX;  // the last `@N` written to the log
};

// The VGM position (44,100 Hz samples) of chip sample `sample`.
constexpr std::uint64_t vgmSampleAt(std::uint64_t sample) {
    return sample * VGM_SAMPLE_RATE * OPL_CLOCKS_PER_SAMPLE / OPL_CLOCK_HZ;
}

// Writes the file headers and attaches the capture to the card. Returns false if the card has
// no room for another listener: then every capture is failed, so that committing it removes it
// and says so, as for any output that could not be written.
bool startSoundCapture(SoundCapture& capture, Opl2Card& card);

// Brings every capture up to machine time `endTime` and completes the files' headers.
void finishSoundCapture(SoundCapture& capture, std::uint64_t endTime);
