// The FM chip itself, run in step with machine time: every register write the card takes is
// applied to a chip model at its own sample, the samples before it made first, so that at any
// moment the chip stands exactly where the card's chip would. A run that keeps states (they hold
// the chip as it is) or captures the chip's output runs one; the samples it makes go to a sink
// (the WAV capture) or nowhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "opl2/ym3812.h"

struct Opl2Card;

// Takes the samples the chip has made, in order.
using ChipSampleSink = void (*)(void* context, const std::int16_t* samples, std::size_t count);

struct ChipInStep {
    Ym3812 chip;
    // The registers written since power-on (what a capture that begins later must set first).
    std::array<bool, OPL_REGISTERS> written{};
    ChipSampleSink sink = nullptr;
    void* sinkContext = nullptr;
};

// Power-on: the chip reset, no register written. The sink stays.
void resetChipInStep(ChipInStep& chip);
// Attaches the chip to the card's register writes; false when the card has no room for it.
bool attachChipInStep(Opl2Card& card, ChipInStep& chip);
// Makes the samples up to (not including) chip sample `sample`.
void renderChipTo(ChipInStep& chip, std::uint64_t sample);
// Makes the samples up to machine time `time`: the chip then stands where the card's would.
void catchUpChip(ChipInStep& chip, std::uint64_t time);
