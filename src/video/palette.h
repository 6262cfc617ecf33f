// The game's palette, loaded into the DAC once at start-up and never changed.
#pragma once

#include <array>
#include <cstdint>

#include "generated/palette.h"

struct Machine;

constexpr std::uint8_t BACKGROUND_COLOUR = 10;

// Writes firstIndex to port 3C8h, then byteCount bytes of source to port 3C9h.
void uploadPalette(Machine& machine, std::uint8_t firstIndex, std::uint16_t byteCount,
                   const std::uint8_t* source);
