#include "video/sprites.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "generated/sprite_bank.h"
#include "video/back_buffer.h"

static_assert(SPRITE_BANK.size() == SPRITE_FRAMES * SPRITE_BYTES);

namespace {

constexpr int FIRST_REJECTED_X = BACKBUFFER_WIDTH - SPRITE_WIDTH;  // 352
constexpr int LOWEST_FULL_Y = BACKBUFFER_HEIGHT - SPRITE_HEIGHT;   // 146

// Trims the box's first line when it is at least four pixels long in that direction.
void trimLeading(std::uint16_t& first, std::uint16_t& span) {
    if (span >= 3) {
        ++first;
        --span;
    }
}

// One row of 32 pixels, zero bytes transparent. Written as a select over the whole row (every
// byte of it lies inside the back buffer), which the compiler turns into a few vector compares
// and blends rather than 32 branches.
inline void blendRow(std::uint8_t* destination, const std::uint8_t* source) {
    std::uint8_t row[SPRITE_WIDTH];
    std::memcpy(row, destination, SPRITE_WIDTH);
    for (int c = 0; c < SPRITE_WIDTH; ++c)
        row[c] = source[c] != 0 ? source[c] : row[c];
    std::memcpy(destination, row, SPRITE_WIDTH);
}

// The rows of a frame that hold an opaque pixel, first to last. Rows outside them are wholly
// transparent: drawing them changes nothing, so the built-in bank's frames skip them.
struct RowSpan {
    int first = 0;
    int last = SPRITE_HEIGHT - 1;
};

constexpr std::array<RowSpan, SPRITE_FRAMES> OPAQUE_ROWS = [] {
    std::array<RowSpan, SPRITE_FRAMES> spans{};
    for (int f = 0; f < SPRITE_FRAMES; ++f) {
        RowSpan span{SPRITE_HEIGHT, -1};  // an empty frame: no row at all
        for (int row = 0; row < SPRITE_HEIGHT; ++row)
            for (int column = 0; column < SPRITE_WIDTH; ++column)
                if (SPRITE_BANK[f * SPRITE_BYTES + row * SPRITE_WIDTH + column] != 0) {
                    span.first = std::min(span.first, row);
                    span.last = row;
                }
        spans[f] = span;
    }
    return spans;
}();

void drawRows(BackBuffer& backBuffer, const std::uint8_t* bank, std::int16_t x, std::int16_t y,
              std::uint16_t frame, RowSpan rows) {
    if (x <= 0 || x >= FIRST_REJECTED_X) return;
    if (y <= -SPRITE_HEIGHT || y >= BACKBUFFER_HEIGHT) return;
    int firstRow = rows.first;
    int lastRow = rows.last;
    if (y < 0)
        firstRow = std::max(firstRow, -y);
    else if (y > LOWEST_FULL_Y)
        lastRow = std::min(lastRow, BACKBUFFER_HEIGHT - 1 - y);

    const std::uint8_t* source = bank + frame * SPRITE_BYTES + firstRow * SPRITE_WIDTH;
    std::uint8_t* destination = backBuffer.pixels.data() + (y + firstRow) * BACKBUFFER_WIDTH + x;
    for (int row = firstRow; row <= lastRow; ++row) {
        blendRow(destination, source);
        source += SPRITE_WIDTH;
        destination += BACKBUFFER_WIDTH;
    }
}

}  // namespace

const std::uint8_t* spriteBank() {
    return SPRITE_BANK.data();
}

void computeSpriteBoxes(SpriteBoxes& boxes, const std::uint8_t* bank) {
    for (int f = 0; f < SPRITE_FRAMES; ++f) {
        const std::uint8_t* frame = bank + f * SPRITE_BYTES;
        int left = SPRITE_WIDTH, top = SPRITE_HEIGHT, right = -1, bottom = -1;
        for (int row = 0; row < SPRITE_HEIGHT; ++row) {
            for (int column = 0; column < SPRITE_WIDTH; ++column) {
                if (frame[row * SPRITE_WIDTH + column] == 0) continue;
                if (column < left) left = column;
                if (column > right) right = column;
                if (row < top) top = row;
                bottom = row;
            }
        }
        SpriteBox box;  // an empty frame keeps 0, 0, 0, 0
        if (right >= 0) {
            box.left = static_cast<std::uint16_t>(left);
            box.top = static_cast<std::uint16_t>(top);
            box.spanX = static_cast<std::uint16_t>(right - left);
            box.spanY = static_cast<std::uint16_t>(bottom - top);
            trimLeading(box.left, box.spanX);
            trimLeading(box.top, box.spanY);
        }
        boxes[f] = box;
    }
}

void drawSprite(BackBuffer& backBuffer, std::int16_t x, std::int16_t y, std::uint16_t frame) {
    drawRows(backBuffer, SPRITE_BANK.data(), x, y, frame, OPAQUE_ROWS[frame]);
}

void drawSprite(BackBuffer& backBuffer, const std::uint8_t* bank, std::int16_t x, std::int16_t y,
                std::uint16_t frame) {
    drawRows(backBuffer, bank, x, y, frame, RowSpan{});
}
