// Little-endian 16- and 32-bit fields in byte blocks: the byte order of every table, module and
// capture the program reads or writes. Constant-evaluable, so that build-time tables decode at
// compile time.
#pragma once

#include <cstdint>

constexpr std::uint16_t readLe16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
constexpr std::uint32_t readLe32(const std::uint8_t* at) {
    return readLe16(at) | (static_cast<std::uint32_t>(readLe16(at + 2)) << 16);
}

constexpr void writeLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
constexpr void writeLe32(std::uint8_t* at, std::uint32_t value) {
    writeLe16(at, static_cast<std::uint16_t>(value & 0xFFFF));
    writeLe16(at + 2, static_cast<std::uint16_t>(value >> 16));
}
