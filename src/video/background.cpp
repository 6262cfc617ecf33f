#include "video/background.h"

#include "core/random.h"
#include "video/back_buffer.h"
#include "video/cloud_maps.h"
#include "video/row_copy.h"

namespace {

constexpr int PICTURE_HEIGHT = BACKBUFFER_HEIGHT;
constexpr std::uint16_t FIRST_UNDRAWN_OFFSET = BACKBUFFER_WIDTH * BACKBUFFER_HEIGHT;  // 65,280
constexpr std::uint8_t EMPTY_SPACE_STAR = 32;  // the blue ramp 32..47
constexpr std::uint8_t CLOUD_RAMP_TOP = 31;

constexpr std::uint32_t starSpeed(int i) {
    return 512 * static_cast<std::uint32_t>(i) + 4000;
}

// The layer of each star (0..15): it sets the star's colour. A table, since it never changes.
constexpr std::array<std::uint8_t, STAR_COUNT> STAR_LAYERS = [] {
    std::array<std::uint8_t, STAR_COUNT> layers{};
    for (int i = 0; i < STAR_COUNT; ++i)
        layers[i] = static_cast<std::uint8_t>((4 * i) / 75);
    return layers;
}();

void drawStars(const Background& background, BackBuffer& backBuffer) {
    std::uint8_t* pixels = backBuffer.pixels.data();
    for (int i = 0; i < STAR_COUNT; ++i) {
        const std::uint32_t offset = background.starField[i] >> 16;
        if (offset >= FIRST_UNDRAWN_OFFSET) continue;
        const std::uint8_t beneath = pixels[offset];
        const std::uint8_t layer = STAR_LAYERS[i];
        if (beneath == 0) {
            pixels[offset] = static_cast<std::uint8_t>(EMPTY_SPACE_STAR + layer);
        } else {
            const int brighter = beneath + layer + 4;
            pixels[offset] =
                static_cast<std::uint8_t>(brighter > CLOUD_RAMP_TOP ? CLOUD_RAMP_TOP : brighter);
        }
    }
}

void moveStars(Background& background) {
    // Unsigned wrap: leaving row 0 at the left continues at the far end of the 64 KB block.
    for (int i = 0; i < STAR_COUNT; ++i)
        background.starField[i] -= starSpeed(i);
}

// One picture row: layer A's 320 bytes read straight on (past map column 255 they carry into the
// next map row) plus layer B's 256-byte row, repeated for columns 256..319. The three rows lie in
// separate blocks; telling the compiler so lets it add sixteen bytes at a time, which is exact
// since no sum exceeds 30.
void composeRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict rowA,
                const std::uint8_t* __restrict rowB) {
    for (int c = 0; c < 256; ++c)
        out[c] = static_cast<std::uint8_t>(rowA[c] + rowB[c]);
    for (int c = 256; c < VIEW_WIDTH; ++c)
        out[c] = static_cast<std::uint8_t>(rowA[c] + rowB[c - 256]);
}

}  // namespace

void seedStars(Background& background, GameRandomState& random) {
    for (int i = STAR_COUNT - 1; i >= 0; --i)
        background.starField[i] = static_cast<std::uint32_t>(gameRandom(random)) << 16;
}

void resetBackgroundScroll(Background& background) {
    background.cloudScrollB = 0;
    background.cloudScrollA = 0;
    background.cloudDriftDivider = 1;
}

void drawBackground(Background& background, BackBuffer& backBuffer, const CloudMaps& maps) {
    // Steps 1 and 4 go row by row together: each row of the picture is copied into the back
    // buffer and at once replaced by the next frame's row. The stars touch neither the picture
    // nor the maps, so drawing them afterwards gives the same bytes as the steps one by one.
    std::uint8_t* picture = background.composedBackground.data();
    std::uint8_t* view = backBuffer.pixels.data() + VIEW_LEFT;
    const std::uint8_t* layerA = maps.cloudMapA.data() + background.cloudScrollA;
    for (int r = 0; r < PICTURE_HEIGHT; ++r) {
        std::uint8_t* row = picture + r * VIEW_WIDTH;
        copyRow<VIEW_WIDTH>(view + r * BACKBUFFER_WIDTH, row);
        const auto mapRowB = static_cast<std::uint8_t>(background.cloudScrollB - r);
        composeRow(row, layerA + r * 256, maps.cloudMapB.data() + mapRowB * 256);
    }

    drawStars(background, backBuffer);
    moveStars(background);

    if (--background.cloudDriftDivider < 0) {
        background.cloudDriftDivider = 1;
        ++background.cloudScrollB;
    }
    ++background.cloudScrollA;
}
