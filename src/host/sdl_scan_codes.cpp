/*
 * Finds a key's table entry by linear search, null without one.
 */
#include "host/sdl_scan_codes.h"

const SdlScanCode* findScanCode(SDL_Scancode sdl) {
    for (const SdlScanCode& entry : SDL_SCAN_CODES)
        if (entry.sdl == sdl) return &entry;
    return nullptr;
}
