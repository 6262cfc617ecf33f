// The eight enemy paths as the build describes them: how many points each has, and the half-axes
// of the ellipses. Shared by the path generator and the wave script converter, which checks every
// entry's start point against its path's length.
#pragma once

#include <array>

struct PathShape {
    int points;
    int halfAxisX;  // ellipses only
    int halfAxisY;
};

constexpr int PATH_COUNT = 8;
constexpr int SWOOP_PATHS = 2;    // paths 0 and 1
constexpr int STANDING_PATH = 4;  // every point (0, 0)

inline constexpr std::array<PathShape, PATH_COUNT> PATH_SHAPES = {{
    {382, 0, 0},
    {382, 0, 0},
    {120, 50, 44},
    {150, 80, 70},
    {180, 0, 0},
    {180, 25, 22},
    {180, 50, 44},
    {180, 75, 66},
}};
