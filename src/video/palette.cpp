/*
 * Loads DAC colours, writing the index once because the DAC advances it itself after every three
 * data bytes.
 */
#include "video/palette.h"

#include "machine/machine.h"

void uploadPalette(Machine& machine, std::uint8_t firstIndex, std::uint16_t byteCount,
                   const std::uint8_t* source) {
    out(machine, VGA_DAC_WRITE_INDEX_PORT, firstIndex);
    for (std::uint16_t i = 0; i < byteCount; ++i)
        out(machine, VGA_DAC_DATA_PORT, source[i]);
}
