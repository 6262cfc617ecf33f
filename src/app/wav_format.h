// The WAV file of --wav: the canonical 44-byte RIFF header for 16-bit mono PCM, then the
// samples, little-endian.
//
//   00h  4  "RIFF"                  14h  2  format: 1 = PCM        22h  2  bits per sample
//   04h  4  file size - 8           16h  2  channels               24h  4  "data"
//   08h  8  "WAVEfmt "              18h  4  sample rate            28h  4  sample bytes
//   10h  4  format chunk size (16)  1Ch  4  bytes per second       2Ch     the samples
//                                   20h  2  bytes per frame
#pragma once

#include <cstddef>
#include <cstdint>

#include "opl2/opl_timers.h"

// The chip's own rate, 3,579,545 Hz / 72 = 49,715.9 Hz, to the whole hertz the header holds.
constexpr std::uint32_t WAV_SAMPLE_RATE =
    (OPL_CLOCK_HZ + OPL_CLOCKS_PER_SAMPLE / 2) / OPL_CLOCKS_PER_SAMPLE;
static_assert(WAV_SAMPLE_RATE == 49716);

constexpr std::size_t WAV_RIFF_AT = 0x00;
constexpr std::size_t WAV_RIFF_SIZE_AT = 0x04;
constexpr std::size_t WAV_WAVE_FMT_AT = 0x08;
constexpr std::size_t WAV_FORMAT_SIZE_AT = 0x10;
constexpr std::size_t WAV_FORMAT_AT = 0x14;
constexpr std::size_t WAV_CHANNELS_AT = 0x16;
constexpr std::size_t WAV_RATE_AT = 0x18;
constexpr std::size_t WAV_BYTE_RATE_AT = 0x1C;
constexpr std::size_t WAV_FRAME_BYTES_AT = 0x20;
constexpr std::size_t WAV_BITS_AT = 0x22;
constexpr std::size_t WAV_DATA_AT = 0x24;
constexpr std::size_t WAV_DATA_SIZE_AT = 0x28;
constexpr std::size_t WAV_HEADER_SIZE = 0x2C;
// What the RIFF size counts: the file less its first two fields.
constexpr std::size_t WAV_RIFF_SIZE_BASE = WAV_WAVE_FMT_AT;
// The format chunk: from its format field to the data chunk.
constexpr std::uint32_t WAV_FORMAT_CHUNK_SIZE = WAV_DATA_AT - WAV_FORMAT_AT;

constexpr std::uint16_t WAV_FORMAT_PCM = 1;
constexpr std::uint16_t WAV_CHANNELS = 1;
constexpr std::uint16_t WAV_BITS = 16;
constexpr std::uint16_t WAV_FRAME_BYTES = WAV_CHANNELS * WAV_BITS / 8;

static_assert(WAV_RIFF_SIZE_AT == WAV_RIFF_AT + 4 && WAV_WAVE_FMT_AT == WAV_RIFF_SIZE_AT + 4 &&
              WAV_FORMAT_SIZE_AT == WAV_WAVE_FMT_AT + 8 &&
              WAV_FORMAT_AT == WAV_FORMAT_SIZE_AT + 4 && WAV_CHANNELS_AT == WAV_FORMAT_AT + 2 &&
              WAV_RATE_AT == WAV_CHANNELS_AT + 2 && WAV_BYTE_RATE_AT == WAV_RATE_AT + 4 &&
              WAV_FRAME_BYTES_AT == WAV_BYTE_RATE_AT + 4 && WAV_BITS_AT == WAV_FRAME_BYTES_AT + 2 &&
              WAV_DATA_AT == WAV_BITS_AT + 2 && WAV_DATA_SIZE_AT == WAV_DATA_AT + 4 &&
              WAV_HEADER_SIZE == WAV_DATA_SIZE_AT + 4);
static_assert(WAV_FORMAT_CHUNK_SIZE == 16 && WAV_HEADER_SIZE == 44);
