// Where the 320 x 200 picture goes in a window and how it is enlarged there without a graphics
// card: the DAC's colours looked up once per pixel and each source row widened once, then copied
// down for every screen row it covers. No SDL here, so that it can be tested without a display.
#pragma once

#include <cstdint>
#include <vector>

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Crisp 4:3 fit: the largest 4:3 rectangle that fits the output, centred.
PictureRect fitPicture(int outputWidth, int outputHeight);
// Integer scaling: every game pixel the same whole block of screen pixels. At 4:3 with 5 x 6
// blocks (320 x 200 as 1600 x 1200) or a whole multiple of them where the output holds it, else
// the largest square blocks that fit, centred; an output too small for one pixel a pixel gets
// the 4:3 fit.
PictureRect integerPicture(int outputWidth, int outputHeight);

// The DAC (256 entries of 6-bit red, green, blue) as 32-bit ARGB, each value made 8-bit by the
// DAC's rule (dacComponentTo8Bits, machine/vga.h).
void expandPalette(const std::uint8_t* dac, std::uint32_t colours[256]);

// The game column under each screen column, kept between frames of one width.
struct PictureScaler {
    std::vector<std::uint16_t> columns;
};

// Writes the 320 x 200 indexed picture enlarged to width x height ARGB pixels (rows `pitch` bytes
// apart), each screen pixel taking the game pixel under its centre, as nearest-pixel texture
// sampling does.
void scalePicture(PictureScaler& scaler, const std::uint8_t* videoMemory,
                  const std::uint32_t colours[256], int width, int height, void* pixels, int pitch);
