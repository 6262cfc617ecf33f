// The VGM file of --vgm: version 1.51 for one YM3812, a 128-byte header and then the command
// stream, little-endian. Header fields the capture writes (every other stays 0: no GD3 tag, no
// loop, no other chip):
//
//   00h  4  "Vgm "
//   04h  4  end of file, as an offset from 04h
//   08h  4  version (BCD)
//   14h  4  GD3 tag offset             (0)
//   18h  4  total samples, 44,100 Hz
//   1Ch  4  loop offset                (0)
//   20h  4  loop samples               (0)
//   34h  4  data offset, from 34h
//   50h  4  YM3812 clock in Hz
//   80h     the commands
//
// Commands: 5Ah rr vv writes the YM3812; 61h nnnn waits n samples; 62h waits 735 (one 60 Hz
// frame), 63h 882 (one 50 Hz frame); 7nh waits n + 1; 66h ends the data.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t VGM_SAMPLE_RATE = 44100;
constexpr std::uint32_t VGM_VERSION = 0x151;

constexpr std::size_t VGM_IDENT_AT = 0x00;
constexpr std::size_t VGM_EOF_OFFSET_AT = 0x04;
constexpr std::size_t VGM_VERSION_AT = 0x08;
constexpr std::size_t VGM_GD3_OFFSET_AT = 0x14;
constexpr std::size_t VGM_TOTAL_SAMPLES_AT = 0x18;
constexpr std::size_t VGM_LOOP_OFFSET_AT = 0x1C;
constexpr std::size_t VGM_LOOP_SAMPLES_AT = 0x20;
constexpr std::size_t VGM_DATA_OFFSET_AT = 0x34;
constexpr std::size_t VGM_YM3812_CLOCK_AT = 0x50;
constexpr std::uint32_t VGM_HEADER_SIZE = 0x80;
static_assert(VGM_TOTAL_SAMPLES_AT == VGM_GD3_OFFSET_AT + 4 &&
              VGM_LOOP_OFFSET_AT == VGM_TOTAL_SAMPLES_AT + 4 &&
              VGM_LOOP_SAMPLES_AT == VGM_LOOP_OFFSET_AT + 4);
static_assert(VGM_YM3812_CLOCK_AT + 4 <= VGM_HEADER_SIZE);

constexpr std::uint8_t VGM_YM3812_WRITE = 0x5A;
constexpr std::uint8_t VGM_WAIT = 0x61;  // then the 16-bit count
constexpr std::uint8_t VGM_WAIT_60HZ_FRAME = 0x62;
constexpr std::uint8_t VGM_WAIT_50HZ_FRAME = 0x63;
constexpr std::uint8_t VGM_END_OF_DATA = 0x66;
constexpr std::uint8_t VGM_SHORT_WAIT = 0x70;  // + n - 1, for waits of 1 to 16
constexpr std::uint32_t VGM_60HZ_FRAME = 735;
constexpr std::uint32_t VGM_50HZ_FRAME = 882;
constexpr std::uint32_t VGM_SHORT_WAIT_MOST = 16;
constexpr std::uint32_t VGM_WAIT_MOST = 0xFFFF;
static_assert(VGM_60HZ_FRAME * 60 == VGM_SAMPLE_RATE && VGM_50HZ_FRAME * 50 == VGM_SAMPLE_RATE);
