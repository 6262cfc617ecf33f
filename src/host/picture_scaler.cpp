/*
 * Places the 320 x 200 picture in an output and enlarges it in software. The two placement
 * functions only compute a centred rectangle; expandPalette prepares the colour table that
 * scalePicture then reads for each pixel it looks up.
 */
#include "host/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "machine/vga.h"

namespace {

constexpr int SOURCE_WIDTH = 320;
constexpr int SOURCE_HEIGHT = 200;

// The game pixel under the centre of screen pixel i of n: floor((i + 1/2) * source / n).
int sourceIndex(int i, int n, int source) {
    // Doubling both sides keeps the half pixel in whole numbers: with n = 640 and source = 320,
    // pixel 2 gives 5 * 320 / 1280 = 1. The product is 64-bit so that large sizes do not overflow.
    return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * source) / (2 * n));
}

}  // namespace

PictureRect fitPicture(int outputWidth, int outputHeight) {
    int w = outputWidth, h = outputWidth * 3 / 4;
    // Full width is tried first: 1920 x 1080 would need 1440 rows, so the height becomes 1080, the
    // width 1440 and the left margin 240.
    if (h > outputHeight) {
        h = outputHeight;
        w = outputHeight * 4 / 3;
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

PictureRect integerPicture(int outputWidth, int outputHeight) {
    int w, h;
    int aspect = std::min(outputWidth / (SOURCE_WIDTH * 5), outputHeight / (SOURCE_HEIGHT * 6));
    if (aspect >= 1) {
        w = SOURCE_WIDTH * 5 * aspect;
        h = SOURCE_HEIGHT * 6 * aspect;
    } else {
        // At 1920 x 1080 the 5 x 6 blocks do not fit, so the square block is min(6, 5) = 5, giving
        // 1600 x 1000 at (160, 40).
        int block = std::min(outputWidth / SOURCE_WIDTH, outputHeight / SOURCE_HEIGHT);
        if (block < 1) return fitPicture(outputWidth, outputHeight);
        w = SOURCE_WIDTH * block;
        h = SOURCE_HEIGHT * block;
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

void expandPalette(const std::uint8_t* dac, std::uint32_t colours[256]) {
    for (int i = 0; i < 256; ++i) {
        auto eight = [&](int c) { return std::uint32_t{dacComponentTo8Bits(dac[i * 3 + c])}; };
        colours[i] = 0xFF000000u | eight(0) << 16 | eight(1) << 8 | eight(2);
    }
}

void scalePicture(PictureScaler& scaler, const std::uint8_t* videoMemory,
                  const std::uint32_t colours[256], int width, int height, void* pixels,
                  int pitch) {
    std::vector<std::uint16_t>& columns = scaler.columns;
    // The columns depend on the width alone, so a change of height needs no rebuild.
    if (columns.size() != static_cast<std::size_t>(width)) {
        columns.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x)
            columns[static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(sourceIndex(x, width, SOURCE_WIDTH));
    }
    auto* out = static_cast<std::uint8_t*>(pixels);
    const std::uint8_t* widened = nullptr;  // the screen row made from the previous game row
    int previous = -1;
    for (int y = 0; y < height; ++y) {
        int row = sourceIndex(y, height, SOURCE_HEIGHT);
        auto* target =
            reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
        // At height 400, screen rows 0 and 1 both fall on game row 0, so the second is copied from
        // the first. The copy reads the output buffer itself, which must therefore be readable.
        if (row == previous) {
            std::memcpy(target, widened, static_cast<std::size_t>(width) * 4);
            continue;
        }
        const std::uint8_t* source = videoMemory + row * SOURCE_WIDTH;
        for (int x = 0; x < width; ++x)
            target[x] = colours[source[columns[static_cast<std::size_t>(x)]]];
        widened = reinterpret_cast<const std::uint8_t*>(target);
        previous = row;
    }
}
