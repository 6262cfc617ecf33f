// A music player on a fresh machine with the emulated card, every register write recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "module_builder.h"
#include "music/player_services.h"

// One register write as the card received it, at machine time `time` (microseconds).
struct OplWrite {
    std::uint64_t time;
    std::uint8_t reg;
    std::uint8_t value;
    bool operator==(const OplWrite&) const = default;
};

// The writes that full chip accesses make one after another from machine time `start`: each puts
// the register number on 388h, reads 388h 8 times, writes the value to 389h (the card takes it
// 9 us into the access) and reads 389h 35 times, so the values land 45 us apart.
inline std::vector<OplWrite> accessesFrom(std::uint64_t start,
                                          std::initializer_list<std::pair<int, int>> regValues) {
    std::vector<OplWrite> writes;
    std::uint64_t at = start + 9;
    for (const auto& [reg, value] : regValues) {
        writes.push_back({at, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)});
        at += 45;
    }
    return writes;
}

class PlayerTest : public ::testing::Test {
  public:
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    MusicPlayer player;
    std::vector<OplWrite> writes;

    void SetUp() override {
        resetMachine(*machine, nullptr);
        player.machine = machine.get();
        ASSERT_TRUE(oplAddListener(
            machine->opl,
            [](void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
                static_cast<std::vector<OplWrite>*>(context)->push_back({time, reg, value});
            },
            &writes));
    }

    // musicInit, then forget its writes.
    void init() {
        ASSERT_TRUE(musicService(player, MUSIC_INIT).ok);
        writes.clear();
    }
    MusicResult load(const ModuleBuilder& module, std::uint8_t slot = 0) {
        MusicArgs args;
        args.slot = slot;
        args.module = module.data();
        args.moduleSize = module.size();
        return musicService(player, MUSIC_LOAD_MODULE, args);
    }
    MusicResult start(std::uint8_t slot = 0) {
        MusicArgs args;
        args.slot = slot;
        return musicService(player, MUSIC_START, args);
    }
    // A fresh player: init, load into slot 0, start.
    void play(const ModuleBuilder& module) {
        player = MusicPlayer{};
        player.machine = machine.get();
        init();
        ASSERT_TRUE(load(module).ok);
        ASSERT_TRUE(start().ok);
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            musicService(player, MUSIC_TICK);
    }
    std::uint8_t reg(int r) const { return player.oplShadow[r]; }
    // The frequency word last written for the channel, as the player's register copy holds it
    // (key-on bit included).
    std::uint16_t chipWord(int channel) const {
        return static_cast<std::uint16_t>((reg(0xB0 + channel) << 8) | reg(0xA0 + channel));
    }
};
