#include "music/player_services.h"

MusicResult musicService(MusicPlayer& player, std::uint16_t service, const MusicArgs& args) {
    (void)player;
    (void)args;
    if (service > 10) return {false, 0};
    return {};
}

void setMasterVolume(MusicPlayer& player, std::uint8_t level) {
    (void)player;
    (void)level;
}

MusicPosition musicPosition(const MusicPlayer& player, int slot) {
    (void)player;
    (void)slot;
    return {};
}
