// The sprite bank (80 frames of 32 x 24, colour 0 transparent), one collision box per frame, and
// the blitter that is the only way objects reach the picture.
#pragma once

#include <array>
#include <cstdint>

struct BackBuffer;

constexpr int SPRITE_FRAMES = 80;
constexpr int SPRITE_WIDTH = 32;
constexpr int SPRITE_HEIGHT = 24;
constexpr int SPRITE_BYTES = SPRITE_WIDTH * SPRITE_HEIGHT;

struct SpriteBox {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t spanX = 0;
    std::uint16_t spanY = 0;
};

using SpriteBoxes = std::array<SpriteBox, SPRITE_FRAMES>;

// The build-time bank, 61,440 bytes, frame f at byte f * 768.
const std::uint8_t* spriteBank();

// Fills every frame's box from its opaque pixels (first column and row dropped when >= 4 wide).
void computeSpriteBoxes(SpriteBoxes& boxes, const std::uint8_t* bank);

// Draws frame with its top-left pixel at (x, y); nothing for x <= 0, x >= 352, y <= -24, y >= 170.
// Rows are clipped to 0..169; zero bytes leave the pixel beneath unchanged.
void drawSprite(BackBuffer& backBuffer, std::int16_t x, std::int16_t y, std::uint16_t frame);
// The same from another bank of the same layout.
void drawSprite(BackBuffer& backBuffer, const std::uint8_t* bank, std::int16_t x, std::int16_t y,
                std::uint16_t frame);
