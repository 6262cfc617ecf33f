// The enemy paths against the figures of their rule.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "world/paths.h"

namespace {

PathPoint point(int path, int k) {
    return pathPoints()[PATH_TABLE[path] + k];
}
int length(int path) {
    return PATH_TABLE[path + 1] - PATH_TABLE[path];
}

void expectPoint(int path, int k, int x, int y) {
    PathPoint p = point(path, k);
    EXPECT_EQ(p.x, x) << "path " << path << " point " << k;
    EXPECT_EQ(p.y, y) << "path " << path << " point " << k;
}

}  // namespace

TEST(Paths, TableHoldsEightPathsBackToBack) {
    EXPECT_EQ(PATH_TABLE,
              (std::array<std::uint16_t, 9>{0, 382, 764, 884, 1034, 1214, 1394, 1574, 1754}));
    // The stored form is x then y, little-endian, point after point.
    const std::uint8_t* bytes = pathPointBytes();
    for (int i : {0, 137, 381, 1215, 1753}) {
        PathPoint p = pathPoints()[i];
        EXPECT_EQ(static_cast<std::int16_t>(bytes[i * 4] | bytes[i * 4 + 1] << 8), p.x);
        EXPECT_EQ(static_cast<std::int16_t>(bytes[i * 4 + 2] | bytes[i * 4 + 3] << 8), p.y);
    }
}

TEST(Paths, SwoopsTurnAndEndWhereStated) {
    for (int path : {0, 1}) {
        int sign = path == 0 ? 1 : -1;  // path 1 is path 0 mirrored
        expectPoint(path, 0, 0, 0);
        expectPoint(path, 1, -2, 0);      // N(-2.2)
        expectPoint(path, 137, -301, 0);  // N(-301.4)
        expectPoint(path, 138, -298, sign * 1);
        expectPoint(path, 200, -100, sign * 63);
        expectPoint(path, 201, -102, sign * 63);
        expectPoint(path, 381, -498, sign * 63);
    }
    // The flight is smooth: never more than 4 columns and one row from one point to the next.
    for (int path : {0, 1})
        for (int k = 1; k < length(path); ++k) {
            EXPECT_LE(std::abs(point(path, k).x - point(path, k - 1).x), 4) << k;
            EXPECT_LE(std::abs(point(path, k).y - point(path, k - 1).y), 1) << k;
        }
}

TEST(Paths, EllipsesStartLowestAndRunRightAndUp) {
    struct Ellipse {
        int path, points, a, b;
    };
    for (Ellipse e : {Ellipse{2, 120, 50, 44}, Ellipse{3, 150, 80, 70}, Ellipse{5, 180, 25, 22},
                      Ellipse{6, 180, 50, 44}, Ellipse{7, 180, 75, 66}}) {
        ASSERT_EQ(length(e.path), e.points);
        expectPoint(e.path, 0, 0, e.b);
        expectPoint(e.path, e.points / 2, 0, -e.b);
        if (e.points % 4 == 0) {
            expectPoint(e.path, e.points / 4, e.a, 0);
            expectPoint(e.path, 3 * e.points / 4, -e.a, 0);
        }
        // The last point lies next to the first, so the loop is seamless.
        PathPoint last = point(e.path, e.points - 1);
        EXPECT_LE(std::abs(last.x), 4);
        EXPECT_GE(last.y, e.b - 1);
        // Every point is the nearest integer to the ellipse.
        for (int k = 0; k < e.points; ++k) {
            double theta = 2 * std::numbers::pi * k / e.points;
            EXPECT_LE(std::abs(point(e.path, k).x - e.a * std::sin(theta)), 0.5 + 1e-9) << k;
            EXPECT_LE(std::abs(point(e.path, k).y - e.b * std::cos(theta)), 0.5 + 1e-9) << k;
        }
    }
}

TEST(Paths, ExactHalvesOfPaths5And7RoundUp) {
    // sin is exactly 1/2 or -1/2 at these points: 12.5 gives 13, -12.5 gives -12.
    expectPoint(5, 15, 13, 19);
    expectPoint(5, 75, 13, -19);
    expectPoint(5, 105, -12, -19);
    expectPoint(5, 165, -12, 19);
    expectPoint(7, 15, 38, 57);
    expectPoint(7, 75, 38, -57);
    expectPoint(7, 105, -37, -57);
    expectPoint(7, 165, -37, 57);
}

TEST(Paths, Path4StandsStill) {
    for (int k = 0; k < length(4); ++k)
        expectPoint(4, k, 0, 0);
}
