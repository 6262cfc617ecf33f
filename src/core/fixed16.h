// Fixed16 (signed 16.16) and the wrapping integer helpers. Every addition or multiplication that
// may wrap goes through these, in unsigned arithmetic, so that no room writes its own casts.
#pragma once

#include <cstdint>

using Fixed16 = std::int32_t;

constexpr Fixed16 FIXED_ONE = 0x10000;

// The integer half: the high 16 bits read as signed.
constexpr std::int16_t fixedInt(Fixed16 value) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) >> 16);
}
// A whole number of pixels with a zero fraction.
constexpr Fixed16 fixedFromInt(std::int32_t pixels) {
    return static_cast<Fixed16>(static_cast<std::uint32_t>(pixels) << 16);
}
constexpr Fixed16 fixedAdd(Fixed16 a, Fixed16 b) {
    return static_cast<Fixed16>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr Fixed16 fixedSub(Fixed16 a, Fixed16 b) {
    return static_cast<Fixed16>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// 32-bit product that wraps, as the 386's imul keeps the low half.
constexpr std::int32_t wrapMul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int16_t wrapAdd16(std::int32_t a, std::int32_t b) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)));
}
constexpr std::int16_t wrapSub16(std::int32_t a, std::int32_t b) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)));
}
// Bits 24..55 of the 64-bit signed square v x v: about 256 times the square of v in pixels.
constexpr std::int32_t squareShift24(Fixed16 v) {
    std::int64_t square = static_cast<std::int64_t>(v) * v;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(square >> 24)));
}
// (a x b) / divisor with a 64-bit signed product and a division that truncates toward zero,
// keeping the low 32 bits of the quotient. The divisor must not be 0.
constexpr std::int32_t mulDiv64(std::int32_t a, std::int32_t b, std::int32_t divisor) {
    std::int64_t quotient = static_cast<std::int64_t>(a) * b / divisor;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(quotient)));
}
