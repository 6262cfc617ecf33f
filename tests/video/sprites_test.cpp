#include "video/sprites.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "video/back_buffer.h"

namespace {

using Bank = std::vector<std::uint8_t>;

Bank emptyBank() {
    return Bank(SPRITE_FRAMES * SPRITE_BYTES, 0);
}

void fillRect(Bank& bank, int frame, int left, int right, int top, int bottom, std::uint8_t v) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            bank[frame * SPRITE_BYTES + row * SPRITE_WIDTH + column] = v;
}

TEST(SpriteBoxes, WorkedExamples) {
    struct Case {
        int left, right, top, bottom;  // opaque pixels; left > right for none
        SpriteBox expected;
    };
    const Case cases[] = {
        {1, 0, 0, 0, {0, 0, 0, 0}},
        {14, 16, 10, 12, {14, 10, 2, 2}},
        {5, 25, 11, 11, {6, 11, 19, 0}},
        {2, 28, 4, 18, {3, 5, 25, 13}},
        {0, 31, 0, 23, {1, 1, 30, 22}},
        {7, 10, 3, 6, {8, 4, 2, 2}},       // four wide and high: trimmed to three
        {31, 31, 23, 23, {31, 23, 0, 0}},  // a single pixel in the last corner
    };
    // Each case in its own frame with full frames on both sides: a box must read only its
    // own 768 bytes.
    Bank bank = emptyBank();
    int frame = 2;
    for (const Case& c : cases) {
        fillRect(bank, frame - 1, 0, 31, 0, 23, 9);
        if (c.left <= c.right) fillRect(bank, frame, c.left, c.right, c.top, c.bottom, 200);
        fillRect(bank, frame + 1, 0, 31, 0, 23, 9);
        frame += 3;
    }
    SpriteBoxes boxes;
    boxes.fill({99, 99, 99, 99});
    computeSpriteBoxes(boxes, bank.data());
    EXPECT_EQ(boxes[0].left + boxes[0].top + boxes[0].spanX + boxes[0].spanY, 0);
    frame = 2;
    for (const Case& c : cases) {
        const SpriteBox& box = boxes[frame];
        EXPECT_EQ(box.left, c.expected.left) << "frame " << frame;
        EXPECT_EQ(box.top, c.expected.top) << "frame " << frame;
        EXPECT_EQ(box.spanX, c.expected.spanX) << "frame " << frame;
        EXPECT_EQ(box.spanY, c.expected.spanY) << "frame " << frame;
        frame += 3;
    }
}

// Frame 1 of the fixture is fully opaque with a value that names its row and column; frame 2 is
// a checkerboard of transparent and opaque pixels.
Bank drawingBank() {
    Bank bank = emptyBank();
    for (int row = 0; row < SPRITE_HEIGHT; ++row)
        for (int column = 0; column < SPRITE_WIDTH; ++column) {
            bank[SPRITE_BYTES + row * SPRITE_WIDTH + column] =
                static_cast<std::uint8_t>(1 + (row * SPRITE_WIDTH + column) % 255);
            bank[2 * SPRITE_BYTES + row * SPRITE_WIDTH + column] =
                (row + column) % 2 ? static_cast<std::uint8_t>(100 + row) : 0;
        }
    return bank;
}

TEST(DrawSprite, AcceptsColumnsOneTo351AndClipsRows) {
    struct Case {
        std::int16_t x, y;
        bool drawn;
        int firstFrameRow, lastFrameRow, firstBufferRow;
    };
    const Case cases[] = {
        {0, 50, false, 0, 0, 0},     // fits the margin, yet nothing is drawn
        {1, 50, true, 0, 23, 50},    // only column 31 reaches the view
        {351, 50, true, 0, 23, 50},  // columns 351..382
        {352, 50, false, 0, 0, 0},
        {-5, 50, false, 0, 0, 0},
        {100, -24, false, 0, 0, 0},
        {100, -23, true, 23, 23, 0},  // only the last row, on row 0
        {100, -1, true, 1, 23, 0},
        {100, 0, true, 0, 23, 0},
        {100, 146, true, 0, 23, 146},
        {100, 147, true, 0, 22, 147},
        {100, 169, true, 0, 0, 169},  // only the first row, on row
                                      // 169
        {100, 170, false, 0, 0, 0},
        {100, -32768, false, 0, 0, 0},
        {32767, 10, false, 0, 0, 0},
    };
    const Bank bank = drawingBank();
    for (const Case& c : cases) {
        auto backBuffer = std::make_unique<BackBuffer>();
        for (std::size_t i = 0; i < backBuffer->pixels.size(); ++i)
            backBuffer->pixels[i] = static_cast<std::uint8_t>(i * 31);
        auto expected = std::make_unique<BackBuffer>(*backBuffer);
        if (c.drawn)
            for (int row = c.firstFrameRow; row <= c.lastFrameRow; ++row)
                for (int column = 0; column < SPRITE_WIDTH; ++column)
                    expected->pixels[(c.firstBufferRow + row - c.firstFrameRow) * BACKBUFFER_WIDTH +
                                     c.x + column] =
                        bank[SPRITE_BYTES + row * SPRITE_WIDTH + column];
        drawSprite(*backBuffer, bank.data(), c.x, c.y, 1);
        EXPECT_TRUE(backBuffer->pixels == expected->pixels) << "x " << c.x << " y " << c.y;
    }
}

TEST(DrawSprite, TransparentPixelsLeaveWhatIsBeneath) {
    const Bank bank = drawingBank();
    auto backBuffer = std::make_unique<BackBuffer>();
    drawSprite(*backBuffer, bank.data(), 40, 30, 2);
    for (int row = 0; row < SPRITE_HEIGHT; ++row)
        for (int column = 0; column < SPRITE_WIDTH; ++column) {
            const std::uint8_t p = backBuffer->pixels[(30 + row) * BACKBUFFER_WIDTH + 40 + column];
            EXPECT_EQ(p, (row + column) % 2 ? 100 + row : BACKGROUND_COLOUR);
        }
    // Frame 0 of the built bank draws nothing.
    auto untouched = std::make_unique<BackBuffer>();
    drawSprite(*untouched, 100, 50, 0);
    for (std::uint8_t p : untouched->pixels)
        ASSERT_EQ(p, BACKGROUND_COLOUR);
}

}  // namespace
