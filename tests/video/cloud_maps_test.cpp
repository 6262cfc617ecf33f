#include "video/cloud_maps.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The cloud generator's state after n draws from the load state.
std::uint16_t stateAfter(int n) {
    CloudRandomState random;
    for (int i = 0; i < n; ++i)
        cloudRandom(random);
    return random.state;
}

std::uint64_t fnv1a(const CloudMaps& maps) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const CloudMap* map : {&maps.cloudMapA, &maps.cloudMapB})
        for (std::uint8_t v : *map)
            hash = (hash ^ v) * 1099511628211ull;
    return hash;
}

TEST(CloudMaps, StartUpDrawsTheStatedNumberOfRandomValuesAndAlwaysTheSameMaps) {
    auto maps = std::make_unique<CloudMaps>();
    CloudRandomState random;
    generateCloudMap(maps->cloudMapA, random);
    EXPECT_EQ(random.state, stateAfter(43874));
    generateCloudMap(maps->cloudMapB, random);
    EXPECT_EQ(random.state, stateAfter(43874 + 43802));
    reduceCloudMaps(*maps);
    for (const CloudMap* map : {&maps->cloudMapA, &maps->cloudMapB})
        for (std::uint8_t v : *map)
            ASSERT_LE(v, 15);
    // The maps' FNV-1a 64 digest (map A's bytes, then map B's), recorded from this generator once
    // its stated figures held (the draw counts above, the first midpoints, the displacement and
    // smoothing cases below) and the clouds on screen had been looked at. Like a replay's digest
    // it catches any change to the clouds; a change meant to alter them records the new digest
    // and says why in its commit.
    EXPECT_EQ(fnv1a(*maps), 0xfe20b7722cff0911ull);
}

TEST(CloudMaps, FirstSquarePlacesTheTopAndRightMidpointsFromTheLoadState) {
    auto map = std::make_unique<CloudMap>();
    CloudRandomState random;
    subdivideSquare(*map, random, 0, 256);
    EXPECT_EQ((*map)[128], 1);      // row 0, column 128
    EXPECT_EQ((*map)[32768], 255);  // row 128, column 0
}

TEST(CloudMaps, DisplacePointFloorsTheDisplacementAndClampsTheResult) {
    // From the load state the generator gives 9953h (-26285), then 791Dh (30973).
    struct Case {
        int draws;  // values drawn before the call
        std::uint8_t a, b, target;
        std::uint16_t side;
        std::uint8_t expected;
        bool drawsValue;
    };
    const Case cases[] = {
        {0, 10, 10, 0, 2, 3, true},         // 10 + floor(-26285 * 2 / 8192) = 10 - 7
        {0, 7, 7, 0, 2, 0, true},           // exactly 0 stays 0: the point stays open
        {0, 0, 0, 0, 256, 1, true},         // below 0: 1
        {1, 0, 0, 0, 256, 255, true},       // 0 + 967 above 255: 255
        {1, 9, 11, 0, 2, 17, true},         // (9 + 11) div 2 + floor(30973 * 2 / 8192) = 10 + 7
        {0, 200, 200, 42, 256, 42, false},  // already placed: nothing drawn
    };
    for (const Case& c : cases) {
        auto map = std::make_unique<CloudMap>();
        CloudRandomState random;
        for (int i = 0; i < c.draws; ++i)
            cloudRandom(random);
        const std::uint16_t before = random.state;
        (*map)[100] = c.a;
        (*map)[65535] = c.b;
        (*map)[5] = c.target;
        displacePoint(*map, random, 5, 100, 65535, c.side);
        EXPECT_EQ((*map)[5], c.expected) << "a " << int(c.a) << " b " << int(c.b);
        EXPECT_EQ(random.state != before, c.drawsValue);
    }
}

TEST(CloudMaps, SmoothingWorksInPlaceAcrossTheRing) {
    // One point of 160 at offset 1. The scan meets it first from offset 0 (old value), then
    // replaces it; the last rows read the first row's new values through the ring.
    auto map = std::make_unique<CloudMap>();
    (*map)[1] = 160;
    smoothCloudMap(*map);
    const std::pair<std::uint16_t, int> expected[] = {
        {0, 20},  {1, 2},     {2, 0},     {255, 2},   {256, 3},   {257, 3},
        {258, 0}, {65279, 2}, {65280, 3}, {65281, 3}, {65534, 0}, {65535, 3},
    };
    for (auto [offset, value] : expected)
        EXPECT_EQ((*map)[offset], value) << offset;
}

TEST(CloudMaps, ReductionKeepsTheTopFourBits) {
    auto maps = std::make_unique<CloudMaps>();
    maps->cloudMapA[0] = 255;
    maps->cloudMapA[1] = 16;
    maps->cloudMapB[2] = 15;
    maps->cloudMapB[3] = 200;
    reduceCloudMaps(*maps);
    EXPECT_EQ(maps->cloudMapA[0], 15);
    EXPECT_EQ(maps->cloudMapA[1], 1);
    EXPECT_EQ(maps->cloudMapB[2], 0);
    EXPECT_EQ(maps->cloudMapB[3], 12);
}

}  // namespace
