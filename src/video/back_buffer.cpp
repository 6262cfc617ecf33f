#include "video/back_buffer.h"

#include <cstring>

#include "machine/machine.h"

void presentBackBuffer(const BackBuffer& backBuffer, Machine& machine) {
    std::uint8_t* screen = videoMemory(machine) + VIEW_SCREEN_TOP * SCREEN_WIDTH;
    const std::uint8_t* source = backBuffer.pixels.data() + VIEW_LEFT;
    for (int row = 0; row < BACKBUFFER_HEIGHT; ++row) {
        std::memcpy(screen, source, VIEW_WIDTH);
        screen += SCREEN_WIDTH;
        source += BACKBUFFER_WIDTH;
    }
}
