// The music player's one entry point: services 0..10 by number.
#pragma once

#include <cstddef>
#include <cstdint>

struct Machine;

constexpr std::uint16_t MUSIC_DETECT = 0;
constexpr std::uint16_t MUSIC_INIT = 1;
constexpr std::uint16_t MUSIC_LOAD_MODULE = 2;
constexpr std::uint16_t MUSIC_UNLOAD_MODULE = 3;
constexpr std::uint16_t MUSIC_START = 4;
constexpr std::uint16_t MUSIC_TICK = 5;
constexpr std::uint16_t MUSIC_INSTALL_TIMER = 6;
constexpr std::uint16_t MUSIC_SET_VOLUME = 7;
constexpr std::uint16_t MUSIC_SHUTDOWN = 10;

struct MusicResult {
    bool ok = true;
    std::uint8_t code = 0;  // for musicDetect (4) and musicSetVolume (0) failures
};

struct MusicArgs {
    std::uint8_t slot = 0;
    const std::uint8_t* module = nullptr;
    std::uint16_t level = 0;
};

struct MusicPlayer {
    Machine* machine = nullptr;
};

// Where a song slot stands, for the trace.
struct MusicPosition {
    std::uint16_t orderPosition = 0;
    std::uint16_t row = 0;
    std::uint16_t tick = 0;
    std::uint16_t speed = 0;
};

MusicResult musicService(MusicPlayer& player, std::uint16_t service, const MusicArgs& args = {});
// The operation behind service 7, called directly by the start-up.
void setMasterVolume(MusicPlayer& player, std::uint8_t level);
MusicPosition musicPosition(const MusicPlayer& player, int slot);
