#include "video/cloud_maps.h"

namespace {

// Offsets live on a ring of 65,536 bytes: every step wraps, rows carry into each other.
constexpr std::uint16_t ringOffset(std::uint32_t offset) {
    return static_cast<std::uint16_t>(offset & 0xFFFF);
}

}  // namespace

void generateCloudMap(CloudMap& map, CloudRandomState& random) {
    subdivideSquare(map, random, 0, 256);
    smoothCloudMap(map);
}

void subdivideSquare(CloudMap& map, CloudRandomState& random, std::uint16_t offset,
                     std::uint16_t side) {
    if (side <= 1) return;
    const std::uint32_t w = side % 256;  // 0 for the whole map: all four corners coincide
    const std::uint32_t h = side / 2;
    const std::uint16_t topLeft = offset;
    const std::uint16_t topRight = ringOffset(offset + w);
    const std::uint16_t bottomLeft = ringOffset(offset + 256 * w);
    const std::uint16_t bottomRight = ringOffset(offset + 257 * w);

    displacePoint(map, random, ringOffset(offset + h), topLeft, topRight, side);
    displacePoint(map, random, ringOffset(topRight + 256 * h), bottomRight, topRight, side);
    displacePoint(map, random, ringOffset(bottomLeft + h), bottomRight, bottomLeft, side);
    displacePoint(map, random, ringOffset(offset + 256 * h), topLeft, bottomLeft, side);

    std::uint8_t& centre = map[ringOffset(offset + 257 * h)];
    if (centre == 0) {
        const std::uint32_t sum = map[topLeft] + map[topRight] + map[bottomRight] + map[bottomLeft];
        centre = static_cast<std::uint8_t>(sum / 4);
    }

    const auto half = static_cast<std::uint16_t>(h);
    subdivideSquare(map, random, offset, half);
    subdivideSquare(map, random, ringOffset(offset + h), half);
    subdivideSquare(map, random, ringOffset(offset + 257 * h), half);
    subdivideSquare(map, random, ringOffset(offset + 256 * h), half);
}

void displacePoint(CloudMap& map, CloudRandomState& random, std::uint16_t target, std::uint16_t a,
                   std::uint16_t b, std::uint16_t side) {
    if (map[target] != 0) return;  // already placed: no random number is drawn
    const std::int32_t g = static_cast<std::int16_t>(cloudRandom(random));
    const std::int32_t displacement = (g * side) >> 13;  // floor division: arithmetic shift
    std::int32_t v = (map[a] + map[b]) / 2 + displacement;
    // A result of exactly 0 stays 0 and leaves the point open for a later placement.
    if (v < 0)
        v = 1;
    else if (v > 255)
        v = 255;
    map[target] = static_cast<std::uint8_t>(v);
}

void smoothCloudMap(CloudMap& map) {
    // In place, in offset order: earlier neighbours already hold their new values. The first and
    // last row reach across the ring, so they go through the wrapping form; the rows between
    // have all eight neighbours in straight memory.
    auto smoothAt = [&map](std::uint32_t o) {
        const std::uint32_t sum = map[ringOffset(o - 257)] + map[ringOffset(o - 256)] +
                                  map[ringOffset(o - 255)] + map[ringOffset(o - 1)] +
                                  map[ringOffset(o + 1)] + map[ringOffset(o + 255)] +
                                  map[ringOffset(o + 256)] + map[ringOffset(o + 257)];
        map[o] = static_cast<std::uint8_t>(sum / 8);
    };
    for (std::uint32_t o = 0; o < 257; ++o)
        smoothAt(o);
    std::uint8_t* p = map.data();
    for (std::uint32_t o = 257; o < 65536 - 257; ++o) {
        const std::uint32_t sum = p[o - 257] + p[o - 256] + p[o - 255] + p[o - 1] + p[o + 1] +
                                  p[o + 255] + p[o + 256] + p[o + 257];
        p[o] = static_cast<std::uint8_t>(sum / 8);
    }
    for (std::uint32_t o = 65536 - 257; o < 65536; ++o)
        smoothAt(o);
}

void reduceCloudMaps(CloudMaps& maps) {
    for (std::uint8_t& v : maps.cloudMapA)
        v = static_cast<std::uint8_t>(v >> 4);
    for (std::uint8_t& v : maps.cloudMapB)
        v = static_cast<std::uint8_t>(v >> 4);
}
