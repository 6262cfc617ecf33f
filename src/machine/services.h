// The numbers of the PC's interrupts and of the BIOS and DOS services a program calls through
// softwareInterrupt, with the registers each one reads and answers in.
#pragma once

#include <cstdint>

// Hardware interrupts as the interrupt controller maps them (IRQ n raises vector 8 + n).
constexpr std::uint8_t TIMER_INTERRUPT = 0x08;     // IRQ 0, the interval timer
constexpr std::uint8_t KEYBOARD_INTERRUPT = 0x09;  // IRQ 1, the keyboard controller

// Interrupt 10h, the video BIOS. AH = 00h sets the mode in AL; AX = 1A00h reads the display
// combination: AL = 1Ah when the function (and so a VGA) is there, BX = the displays.
constexpr std::uint8_t VIDEO_BIOS_INTERRUPT = 0x10;
constexpr std::uint8_t VIDEO_SET_MODE = 0x00;
constexpr std::uint16_t VIDEO_DISPLAY_COMBINATION = 0x1A00;
constexpr std::uint8_t VIDEO_DISPLAY_COMBINATION_SUPPORTED = 0x1A;
constexpr std::uint16_t VIDEO_VGA_COLOUR_DISPLAY = 0x0008;  // VGA with analogue colour display
constexpr std::uint8_t VIDEO_MODE_TEXT = 0x03;              // 80 x 25 colour text
constexpr std::uint8_t VIDEO_MODE_13H = 0x13;               // 320 x 200, 256 colours

// Interrupt 21h, DOS. AH = 4Ch ends the program with the code in AL; AH = 35h returns vector AL
// in ES:BX; AH = 25h sets vector AL to DS:DX.
constexpr std::uint8_t DOS_INTERRUPT = 0x21;
constexpr std::uint8_t DOS_EXIT = 0x4C;
constexpr std::uint8_t DOS_GET_VECTOR = 0x35;
constexpr std::uint8_t DOS_SET_VECTOR = 0x25;

// AX for a service: function number high, subfunction or argument low.
constexpr std::uint16_t serviceAx(std::uint8_t ah, std::uint8_t al) {
    return static_cast<std::uint16_t>((ah << 8) | al);
}
