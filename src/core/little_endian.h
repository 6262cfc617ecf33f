// Little-endian fields in byte blocks: the byte order of every table, module, capture and state
// file the program reads or writes. Constant-evaluable, so that build-time tables decode at
// compile time; a compiler turns each into one load or store on a little-endian machine.
#pragma once

#include <cstddef>
#include <cstdint>

// The little-endian value of sizeof(T) bytes at `at`, and the bytes of one.
template <typename T>
constexpr T loadLittleEndian(const std::uint8_t* at) {
    T v = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        v = static_cast<T>((v << 8) | at[i]);
    return v;
}
template <typename T>
constexpr void storeLittleEndian(std::uint8_t* at, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint16_t readLe16(const std::uint8_t* at) {
    return loadLittleEndian<std::uint16_t>(at);
}
constexpr std::uint32_t readLe32(const std::uint8_t* at) {
    return loadLittleEndian<std::uint32_t>(at);
}
constexpr void writeLe16(std::uint8_t* at, std::uint16_t value) {
    storeLittleEndian(at, value);
}
constexpr void writeLe32(std::uint8_t* at, std::uint32_t value) {
    storeLittleEndian(at, value);
}
