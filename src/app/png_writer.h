// Indexed PNG files: 8-bit palette images that keep every pixel's palette index.
#pragma once

#include <cstdint>
#include <string>

#include "machine/vga.h"

struct OutputFile;

// Encodes width x height indices with a 256-entry palette of 8-bit R, G, B into an open output.
// A failed write is kept as the output's fault (reported when it is committed); the encoder
// prints nothing of its own.
void encodeIndexedPng(OutputFile& out, const std::uint8_t* pixels, int width, int height,
                      const std::uint8_t* palette8);
// Writes the image as the file `path`, through a temporary file moved into place. Returns false
// (with `error`) when the file cannot be written.
bool writeIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     const std::uint8_t* palette8, std::string& error);
// The 768 6-bit DAC intensities as the 8-bit ones of a PNG palette.
inline void dacToRgb8(const std::uint8_t* dac, std::uint8_t* palette8) {
    for (int i = 0; i < 768; ++i)
        palette8[i] = dacComponentTo8Bits(dac[i]);
}
// The screen as it stands: video memory in mode 13h with the DAC's colours.
void encodeScreenshot(OutputFile& out, const std::uint8_t* videoMemory, const std::uint8_t* dac);
bool writeScreenshot(const std::string& path, const std::uint8_t* videoMemory,
                     const std::uint8_t* dac, std::string& error);
