/*
 * Keeps a chip model level with machine time by rendering up to each register write's sample
 * before applying it, in chunks passed to the sink if there is one.
 */
#include "machine/chip_in_step.h"

#include <algorithm>

#include "machine/opl2_card.h"

namespace {

constexpr std::size_t RENDER_CHUNK = 4096;

void onRegisterWrite(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    auto& chip = *static_cast<ChipInStep*>(context);
    // Earlier samples must be made with the old register values, so rendering precedes the write.
    renderChipTo(chip, oplSampleAt(time));
    ym3812Write(chip.chip, reg, value);
    chip.written[reg] = true;
}

}  // namespace

void resetChipInStep(ChipInStep& chip) {
    ym3812Reset(chip.chip);
    chip.written.fill(false);
}

bool attachChipInStep(Opl2Card& card, ChipInStep& chip) {
    return oplAddListener(card, onRegisterWrite, &chip);
}

void renderChipTo(ChipInStep& chip, std::uint64_t sample) {
    std::array<std::int16_t, RENDER_CHUNK> samples;
    // A chip 10000 samples behind takes chunks of 4096, 4096 and 1808; one already at or past the
    // target makes none.
    while (chip.chip.samples < sample) {
        std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(sample - chip.chip.samples, RENDER_CHUNK));
        ym3812Generate(chip.chip, samples.data(), count);
        if (chip.sink) chip.sink(chip.sinkContext, samples.data(), count);
    }
}

void catchUpChip(ChipInStep& chip, std::uint64_t time) {
    renderChipTo(chip, oplSampleAt(time));
}
