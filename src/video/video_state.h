// Everything the video room keeps: the back buffer, both random generators, the sprite boxes,
// the cloud maps and the background.
#pragma once

#include "core/random.h"
#include "video/back_buffer.h"
#include "video/background.h"
#include "video/cloud_maps.h"
#include "video/sprites.h"

struct VideoState {
    BackBuffer backBuffer;
    GameRandomState gameRandom;
    CloudRandomState cloudRandom;
    SpriteBoxes spriteBoxes{};
    CloudMaps clouds;
    Background background;
};
