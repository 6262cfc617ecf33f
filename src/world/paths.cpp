/*
 * Turns the generated path bytes into an array of points at compile time, so callers get a pointer
 * to finished data and no setup call is needed.
 */
#include "world/paths.h"

#include "core/little_endian.h"
#include "generated/path_points.h"

// Each point takes four bytes; a table of another length stops the build.
static_assert(PATH_POINT_BYTES.size() == PATH_POINT_COUNT * PATH_POINT_SIZE);

namespace {

constexpr std::int16_t readInt16(std::size_t at) {
    return static_cast<std::int16_t>(readLe16(PATH_POINT_BYTES.data() + at));
}

constexpr std::array<PathPoint, PATH_POINT_COUNT> decodePathPoints() {
    std::array<PathPoint, PATH_POINT_COUNT> points{};
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {readInt16(i * PATH_POINT_SIZE), readInt16(i * PATH_POINT_SIZE + 2)};
    return points;
}

constexpr std::array<PathPoint, PATH_POINT_COUNT> PATH_POINTS = decodePathPoints();

}  // namespace

const PathPoint* pathPoints() {
    return PATH_POINTS.data();
}
const std::uint8_t* pathPointBytes() {
    return PATH_POINT_BYTES.data();
}
