/*
 * Copies the picture row by row with pointers that advance by different strides, 320 on screen and
 * 384 in the buffer, leaving the side margins behind.
 */
#include "video/back_buffer.h"

#include "machine/machine.h"
#include "video/row_copy.h"

void presentBackBuffer(const BackBuffer& backBuffer, Machine& machine) {
    std::uint8_t* screen = videoMemory(machine) + VIEW_SCREEN_TOP * SCREEN_WIDTH;
    const std::uint8_t* source = backBuffer.pixels.data() + VIEW_LEFT;
    for (int row = 0; row < BACKBUFFER_HEIGHT; ++row) {
        copyRow<VIEW_WIDTH>(screen, source);
        screen += SCREEN_WIDTH;
        source += BACKBUFFER_WIDTH;
    }
}
