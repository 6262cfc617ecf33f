// The sequencer: one sequencerTick advances every playing song slot by one tick. Each channel
// reads its track's row on the first tick of a row, then runs its arpeggio list and its row's
// effect on every tick; afterwards every playing slot moves on by tick, row and order position.
#pragma once

#include <cstdint>

#include "music/module_format.h"

struct MusicPlayer;

constexpr int SLOT_COUNT = 9;
constexpr std::uint8_t START_SPEED = 6;

struct ModuleSlot {
    std::uint8_t orderPosition = 0;
    std::uint8_t speed = START_SPEED;
    std::uint8_t tick = 0;
    std::uint8_t row = 0;
    const std::uint8_t* patternTracks = nullptr;  // nine track numbers of the current pattern
    std::uint8_t jumpPending = 0;
    std::uint8_t jumpTarget = 0;
    std::uint8_t breakRow = 0;
    std::uint8_t breakPending = 0;
    MusicModule module;  // empty: the slot holds no module
    std::uint8_t stopped = 1;
};

// One tick of every started slot: first the channels 0..8, then the slots 0..8.
void sequencerTick(MusicPlayer& player);
// One step of the channel's arpeggio list, when its countdown runs out.
void stepArpeggioList(MusicPlayer& player, int channel);
// Points the slot at the track numbers of pattern OrderList[orderPosition].
void setPatternTracks(MusicPlayer& player, int slot, std::uint8_t orderPosition);
