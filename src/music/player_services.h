// The music player's one entry point, musicService, with the services 0..10 by number, and the
// timer interrupt handler the player can install for itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/music_state.h"

constexpr std::uint16_t MUSIC_DETECT = 0;
constexpr std::uint16_t MUSIC_INIT = 1;
constexpr std::uint16_t MUSIC_LOAD_MODULE = 2;
constexpr std::uint16_t MUSIC_UNLOAD_MODULE = 3;
constexpr std::uint16_t MUSIC_START = 4;
constexpr std::uint16_t MUSIC_TICK = 5;
constexpr std::uint16_t MUSIC_INSTALL_TIMER = 6;
constexpr std::uint16_t MUSIC_SET_VOLUME = 7;
constexpr std::uint16_t MUSIC_SHUTDOWN = 10;
constexpr std::uint16_t MUSIC_LAST_SERVICE = 10;

struct MusicArgs {
    std::uint8_t slot = 0;
    const std::uint8_t* module = nullptr;  // a module image, kept by the caller while loaded
    std::size_t moduleSize = 0;            // bytes of the image
    std::uint16_t level = 0;
};

// Where a song slot stands, for the trace.
struct MusicPosition {
    std::uint16_t orderPosition = 0;
    std::uint16_t row = 0;
    std::uint16_t tick = 0;
    std::uint16_t speed = 0;
};

// Runs service 0..10; a number above 10 fails and changes nothing. A failed service changes
// nothing, except unload, which empties the slot before checking its channels.
MusicResult musicService(MusicPlayer& player, std::uint16_t service, const MusicArgs& args = {});
// (The operation behind service 7, which the start-up calls directly, is setMasterVolume in
// music/voices.h.)

// Interrupt 8 while installed: one sequencer tick, then end of interrupt.
void musicTimerInterrupt(Machine& machine, void* player);
MusicPosition musicPosition(const MusicPlayer& player, int slot);
