// Generates the 1,754 enemy path points (x then y, signed 16-bit, little-endian) by the paths'
// rule. Every value is N(v) = floor(v + 0.5), the nearest integer with exact halves rounding up.
// The swoops are computed in integers. On the ellipses, the sines and cosines that are rational
// (multiples of a twelfth of a turn: 0, +-1/2, +-1) are taken exactly, since a value such as
// 25 sin 30 degrees must give 13 and floating point may land just below 12.5; every other value
// is irrational and the generator refuses to run if one lies too close to a half to be decided.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "emit_table.h"
#include "path_rule.h"

namespace {

struct Point {
    int x;
    int y;
};

int floorDiv(int numerator, int denominator) {
    int quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

// N(p / q) for q > 0.
int nearestRational(int p, int q) {
    return floorDiv(2 * p + q, 2 * q);
}

constexpr int IRRATIONAL = 99;
// sin and cos of t twelfths of a turn, as numerators over 2 (IRRATIONAL for +-sqrt(3)/2).
constexpr int SIN_TWELFTHS[12] = {0, 1,  IRRATIONAL, 2,  IRRATIONAL, 1,
                                  0, -1, IRRATIONAL, -2, IRRATIONAL, -1};
constexpr int COS_TWELFTHS[12] = {2,  IRRATIONAL, 1,  0, -1, IRRATIONAL,
                                  -2, IRRATIONAL, -1, 0, 1,  IRRATIONAL};

// The rational value of sin or cos at point k of n, as a numerator over 2, if there is one.
std::optional<int> exactHalves(const int (&twelfths)[12], int k, int n) {
    if ((12 * k) % n != 0) return std::nullopt;
    int value = twelfths[(12 * k / n) % 12];
    if (value == IRRATIONAL) return std::nullopt;
    return value;
}

// N(axis * f(2 pi k / n)) where f is sin or cos.
int nearestTrig(int axis, int k, int n, bool sine) {
    if (std::optional<int> halves = exactHalves(sine ? SIN_TWELFTHS : COS_TWELFTHS, k, n))
        return nearestRational(axis * *halves, 2);
    long double angle = 2.0L * std::numbers::pi_v<long double> * k / n;
    long double value = axis * (sine ? std::sin(angle) : std::cos(angle));
    long double fraction = value - std::floor(value);
    if (std::fabs(fraction - 0.5L) < 1e-9L)
        failAt("make_paths", 0, "a path value lies too close to a half to round safely");
    return static_cast<int>(std::floor(value + 0.5L));
}

// Path 0: left along y = 0, back right while dropping to y = 63, then left along y = 63.
std::vector<Point> swoop() {
    std::vector<Point> points;
    for (int k = 0; k <= 137; ++k)
        points.push_back({nearestRational(-22 * k, 10), 0});
    for (int j = 1; j <= 63; ++j)
        points.push_back({-301 + floorDiv(32 * j, 10), j});
    for (int m = 0; m <= 180; ++m)
        points.push_back({nearestRational(-1020 - 22 * m, 10), 63});
    return points;
}

std::vector<Point> pathPoints(int path) {
    const PathShape& shape = PATH_SHAPES[path];
    std::vector<Point> points;
    if (path < SWOOP_PATHS) {
        points = swoop();
        if (path == 1)
            for (Point& point : points)
                point.y = -point.y;
    } else if (path == STANDING_PATH) {
        points.assign(shape.points, Point{0, 0});
    } else {
        for (int k = 0; k < shape.points; ++k)
            points.push_back({nearestTrig(shape.halfAxisX, k, shape.points, true),
                              nearestTrig(shape.halfAxisY, k, shape.points, false)});
    }
    if (static_cast<int>(points.size()) != shape.points)
        failAt("make_paths", 0, "path " + std::to_string(path) + " has the wrong length");
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_paths path_points.h\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    for (int path = 0; path < PATH_COUNT; ++path) {
        for (const Point& point : pathPoints(path)) {
            appendLe16(bytes, point.x);
            appendLe16(bytes, point.y);
        }
    }
    writeByteTable(argv[1], "PATH_POINT_BYTES", bytes,
                   "the eight enemy paths, PathPoints of x then y, signed 16-bit little-endian");
    return 0;
}
