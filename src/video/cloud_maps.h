// The two procedural cloud maps: midpoint displacement on a 256 x 256 ring of bytes, smoothed
// with an eight-neighbour average and reduced to 4-bit densities.
#pragma once

#include <array>
#include <cstdint>

#include "video/random.h"

using CloudMap = std::array<std::uint8_t, 65536>;

struct CloudMaps {
    CloudMap cloudMapA{};
    CloudMap cloudMapB{};
};

void generateCloudMap(CloudMap& map, CloudRandomState& random);
void subdivideSquare(CloudMap& map, CloudRandomState& random, std::uint16_t offset,
                     std::uint16_t side);
void displacePoint(CloudMap& map, CloudRandomState& random, std::uint16_t target, std::uint16_t a,
                   std::uint16_t b, std::uint16_t side);
void smoothCloudMap(CloudMap& map);
void reduceCloudMaps(CloudMaps& maps);
