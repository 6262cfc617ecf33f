#include "video/background.h"

#include "video/back_buffer.h"
#include "video/cloud_maps.h"
#include "video/random.h"

void seedStars(Background& background, GameRandomState& random) {
    (void)background;
    (void)random;
}

void resetBackgroundScroll(Background& background) {
    background.cloudScrollB = 0;
    background.cloudScrollA = 0;
    background.cloudDriftDivider = 1;
}

void drawBackground(Background& background, BackBuffer& backBuffer, const CloudMaps& maps) {
    (void)background;
    (void)backBuffer;
    (void)maps;
}
