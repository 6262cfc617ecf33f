#include "video/cloud_maps.h"

void generateCloudMap(CloudMap& map, CloudRandomState& random) {
    subdivideSquare(map, random, 0, 256);
    smoothCloudMap(map);
}

void subdivideSquare(CloudMap& map, CloudRandomState& random, std::uint16_t offset,
                     std::uint16_t side) {
    (void)map;
    (void)random;
    (void)offset;
    (void)side;
}

void displacePoint(CloudMap& map, CloudRandomState& random, std::uint16_t target,
                   std::uint16_t a, std::uint16_t b, std::uint16_t side) {
    (void)map;
    (void)random;
    (void)target;
    (void)a;
    (void)b;
    (void)side;
}

void smoothCloudMap(CloudMap& map) { (void)map; }

void reduceCloudMaps(CloudMaps& maps) { (void)maps; }
