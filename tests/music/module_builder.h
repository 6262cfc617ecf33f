// Small "SAdT" modules built in the tests: a header with a one-position song (pattern 0), tempo
// 175, all nine channels claimed, and the requested number of empty tracks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "music/module_format.h"

struct ModuleBuilder {
    std::vector<std::uint8_t> bytes;

    explicit ModuleBuilder(int tracks = 1);

    // Bytes 0..12 of instrument n (1..31).
    ModuleBuilder& instrument(int n, const std::array<std::uint8_t, 13>& record);
    ModuleBuilder& order(int position, int pattern);
    ModuleBuilder& length(int positions);
    ModuleBuilder& restart(int position);
    ModuleBuilder& tempo(int bpm);
    ModuleBuilder& mask(std::uint16_t channels);
    ModuleBuilder& track(int pattern, int channel, int track);
    ModuleBuilder& row(int track, int row, int note, int instrument, int effect = 0,
                       int parameter = 0);
    ModuleBuilder& arpeggio(int position, int command, int value);

    const std::uint8_t* data() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
};

// An instrument with a fast envelope, the given levels and an optional arpeggio list.
std::array<std::uint8_t, 13> testInstrument(std::uint8_t modulatorLevel, std::uint8_t carrierLevel,
                                            std::uint8_t arpeggioStart = 0,
                                            std::uint8_t arpeggioSpeed = 0);
