// The two procedural cloud maps: midpoint displacement on a 256 x 256 ring of bytes, smoothed
// with an eight-neighbour average and reduced to 4-bit densities.
#pragma once

#include <array>
#include <cstdint>

#include "core/random.h"

// 256 rows of 256 points, offset = row * 256 + column. Offsets wrap modulo 65,536, so the map is
// a ring: a step right from column 255 lands in column 0 of the next row. All 0 at load; while
// generating, 0 means "not placed yet".
using CloudMap = std::array<std::uint8_t, 65536>;

struct CloudMaps {
    CloudMap cloudMapA{};
    CloudMap cloudMapB{};
};

// Fills an all-zero map: the whole-map square subdivided, then one smoothing pass.
void generateCloudMap(CloudMap& map, CloudRandomState& random);
// Places the four edge midpoints and the centre of the square at offset with this side, then
// recurses into its quarters (top-left, top-right, bottom-right, bottom-left); side <= 1 stops.
void subdivideSquare(CloudMap& map, CloudRandomState& random, std::uint16_t offset,
                     std::uint16_t side);
// Sets an unplaced target to the mean of a and b plus floor(g * side / 8192), clamped to 1..255
// (an exact 0 stays open); a placed target draws no random number.
void displacePoint(CloudMap& map, CloudRandomState& random, std::uint16_t target, std::uint16_t a,
                   std::uint16_t b, std::uint16_t side);
// One in-place pass in offset order: each point becomes the mean of its eight ring neighbours.
void smoothCloudMap(CloudMap& map);
// Leaves densities 0..15 in both maps (every byte shifted right by 4).
void reduceCloudMaps(CloudMaps& maps);
