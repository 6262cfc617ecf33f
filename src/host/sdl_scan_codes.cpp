#include "host/sdl_scan_codes.h"

const SdlScanCode* findScanCode(SDL_Scancode sdl) {
    for (const SdlScanCode& entry : SDL_SCAN_CODES)
        if (entry.sdl == sdl) return &entry;
    return nullptr;
}

KeyEvent pauseKeyEvent() {
    KeyEvent event;
    constexpr std::uint8_t sequence[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    for (std::uint8_t byte : sequence)
        event.bytes[event.length++] = byte;
    return event;
}
