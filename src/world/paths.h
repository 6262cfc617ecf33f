// The enemy paths: 1,754 points holding eight paths back to back, and the table of where each
// path begins. An enemy adds the point it is at to its base position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/world_state.h"  // PathPoint, PATH_COUNT

constexpr std::uint16_t PATH_POINT_COUNT = 1754;
constexpr std::size_t PATH_POINT_SIZE = 4;

// Path p is the points from entry p up to, not including, entry p + 1.
inline constexpr std::array<std::uint16_t, PATH_COUNT + 1> PATH_TABLE = {
    0, 382, 764, 884, 1034, 1214, 1394, 1574, 1754};

// All path points, in build-time order.
const PathPoint* pathPoints();
// The same points in their stored form: x then y, signed 16-bit little-endian (7,016 bytes).
const std::uint8_t* pathPointBytes();
