// The VGA as the game uses it: the DAC's write side (3C8h index, 3C9h data, the index advancing
// after each R, G, B triplet), the input status register 3DAh with its retrace bit, and 64 KB of
// video memory at A000h in mode 13h's layout (320 bytes per row).
#pragma once

#include <array>
#include <cstdint>

constexpr std::uint16_t VGA_DAC_WRITE_INDEX_PORT = 0x3C8;
constexpr std::uint16_t VGA_DAC_DATA_PORT = 0x3C9;
constexpr std::uint16_t VGA_INPUT_STATUS_PORT = 0x3DA;
constexpr std::uint8_t VGA_RETRACE_BIT = 0x08;
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr std::uint8_t DAC_COMPONENT_BITS = 0x3F;  // the DAC keeps 6 bits of each R, G, B value

// A DAC component (6 bits) as the 8-bit intensity of a picture today: (v x 255 + 31) div 63,
// so 0 stays 0, 63 becomes 255 and the steps between are rounded to the nearest.
constexpr std::uint8_t dacComponentTo8Bits(std::uint8_t component) {
    return static_cast<std::uint8_t>(((component & DAC_COMPONENT_BITS) * 255 + 31) / 63);
}

struct Vga {
    // Aligned like the back buffer, so that the rows the game copies in are whole cache lines.
    alignas(64) std::array<std::uint8_t, 65536> memory{};
    std::array<std::uint8_t, 768> dac{};  // 6-bit R, G, B per colour
    std::uint8_t writeIndex = 0;
    std::uint8_t component = 0;  // 0..2 within the current triplet
    std::uint8_t mode = 3;       // text mode after power-on
    // The retrace in which a status read last saw the retrace bit set: after a program's wait
    // for the retrace, the retrace it waited for (what the trace reports for a pass).
    std::uint64_t retraceSeen = 0;
};

void vgaWriteDacIndex(Vga& vga, std::uint8_t index);
void vgaWriteDacData(Vga& vga, std::uint8_t value);
// Bit 3 set during the first RETRACE_PULSE_US of each retrace period (from retrace 1 on).
std::uint8_t vgaInputStatus(std::uint64_t time);
// A program's read of the status port at `time`: the status, noting the retrace it saw.
std::uint8_t vgaReadInputStatus(Vga& vga, std::uint64_t time);
// The first time after t at which the retrace bit changes.
std::uint64_t vgaNextStatusChange(std::uint64_t time);
// Mode set through the BIOS: mode 13h clears video memory.
void vgaSetMode(Vga& vga, std::uint8_t mode);
