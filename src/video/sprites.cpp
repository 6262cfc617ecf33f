#include "video/sprites.h"

#include "video/back_buffer.h"

const std::uint8_t* spriteBank() {
    static const std::array<std::uint8_t, SPRITE_FRAMES * SPRITE_BYTES> empty{};
    return empty.data();
}

void computeSpriteBoxes(SpriteBoxes& boxes, const std::uint8_t* bank) {
    (void)boxes;
    (void)bank;
}

void drawSprite(BackBuffer& backBuffer, std::int16_t x, std::int16_t y, std::uint16_t frame) {
    (void)backBuffer;
    (void)x;
    (void)y;
    (void)frame;
}
