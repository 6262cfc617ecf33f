// The one walk over a state's fields serves three directions: counting its bytes, writing them
// and reading them back. Every value is little-endian with the width of its type; a flag is one
// byte, 0 or 1. A reader never reads past its end and keeps the first fault it meets (the field
// it was reading and why), after which it reads only zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/little_endian.h"

// Counts the bytes a walk would write.
struct StateSizer {
    static constexpr bool READING = false;
    std::size_t size = 0;

    template <typename T>
    void value(const T&) {
        size += sizeof(T);
    }
    void flag(const bool&) { size += 1; }
    void bytes(const void*, std::size_t count) { size += count; }
    void fail(const char*) {}
};

// Writes into a buffer the sizer has measured. A fault (a pointer it has no identifier for) is
// kept, and the state is not to be used.
struct StateWriter {
    static constexpr bool READING = false;
    std::uint8_t* at = nullptr;

    template <typename T>
    void value(const T& v) {
        static_assert(std::is_integral_v<T>);
        storeLittleEndian(at, static_cast<std::make_unsigned_t<T>>(v));
        at += sizeof(T);
    }
    void flag(const bool& v) { *at++ = v ? 1 : 0; }
    void bytes(const void* from, std::size_t count) {
        std::memcpy(at, from, count);
        at += count;
    }
    // Something that cannot be written as a state (a pointer with no identifier).
    const char* fault = nullptr;
    void fail(const char* why) {
        if (!fault) fault = why;
    }
};

struct StateReader {
    static constexpr bool READING = true;
    const std::uint8_t* at = nullptr;
    const std::uint8_t* end = nullptr;
    const char* fault = nullptr;  // the first fault met (nullptr: none)

    bool ok() const { return fault == nullptr; }
    // Marks the state as not to be trusted; the first fault is the one kept.
    void fail(const char* why) {
        if (!fault) fault = why;
    }
    bool take(std::size_t count) {
        if (static_cast<std::size_t>(end - at) >= count) return true;
        fail("it ends inside its state");
        at = end;
        return false;
    }
    template <typename T>
    void value(T& v) {
        static_assert(std::is_integral_v<T>);
        std::make_unsigned_t<T> u = 0;
        if (take(sizeof(T))) {
            u = loadLittleEndian<std::make_unsigned_t<T>>(at);
            at += sizeof(T);
        }
        v = static_cast<T>(u);
    }
    void flag(bool& v) {
        std::uint8_t byte = 0;
        value(byte);
        if (byte > 1) fail("a flag that is neither 0 nor 1");
        v = byte == 1;
    }
    void bytes(void* to, std::size_t count) {
        if (!take(count)) {
            std::memset(to, 0, count);
            return;
        }
        std::memcpy(to, at, count);
        at += count;
    }
};
