/*
 * Both generators step a small 16-bit state in place and return the new value, so the sequence
 * depends only on the starting state and the number of calls.
 */
#include "core/random.h"

std::uint16_t gameRandom(GameRandomState& random) {
    std::uint16_t t = random.current;
    std::uint16_t p = random.previous;
    random.previous = t;
    std::int32_t signedT = static_cast<std::int16_t>(t);
    std::int32_t q = signedT * signedT;  // at most 2^30: exact in 32 bits
    std::uint32_t low = static_cast<std::uint32_t>(q) & 0xFFFF;
    std::uint32_t overflow = q > 32767 ? 1 : 0;
    // Rotate the 17-bit value overflow:low left by 7 and keep the low 16 bits.
    std::uint32_t r = ((low << 7) & 0xFFFF) | (overflow << 6) | (low >> 10);
    r ^= p;
    r = (r - 1) & 0xFFFF;
    random.current = static_cast<std::uint16_t>(r);
    return random.current;
}

std::uint16_t cloudRandom(CloudRandomState& random) {
    std::uint16_t s = random.state;
    std::uint8_t low = static_cast<std::uint8_t>(s & 0xFF);
    std::uint8_t high = static_cast<std::uint8_t>(s >> 8);
    low = static_cast<std::uint8_t>(low ^ high);
    // The sum wraps at 16 bits. From state 0 it is CA53h, and the last xor makes it 9953h.
    s = static_cast<std::uint16_t>(((high << 8) | low) + 0xCA53);
    low = static_cast<std::uint8_t>(s & 0xFF);
    high = static_cast<std::uint8_t>((s >> 8) ^ low);
    random.state = static_cast<std::uint16_t>((high << 8) | low);
    return random.state;
}
