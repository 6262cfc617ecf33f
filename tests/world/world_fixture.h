// A fresh Game with its path table prepared, for the tests of the pools, the ship and the waves.
#pragma once

#include <memory>

#include "game/game.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/waves.h"
#include "world/weapons.h"

struct WorldGame {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;

    WorldGame() {
        resetMachine(*machine, nullptr);
        game = std::make_unique<Game>(*machine);
        preparePathTable(*game);
    }

    Game& operator*() { return *game; }
    Game* operator->() { return game.get(); }
    Pools& pools() { return game->world.pools; }
    WaveState& waves() { return game->world.waves; }
    ShipState& ship() { return game->world.ship; }
    void press(std::uint8_t scanCode, bool down = true) {
        game->keyboard.keyTable[scanCode] = down ? 1 : 0;
    }

    // The WaveRecord of wave `index` (0 = wave 1), or the end marker for index 11.
    static WaveRecord wave(int index) { return waveRecord(index); }
    // Makes wave `index` current and spawns it.
    void spawn(int index) {
        game->world.waves.currentWave = wave(index);
        spawnWave(*game);
    }

    // The values gameRandom would give next, without drawing them.
    std::uint16_t peekRandom(int ahead = 0) const {
        GameRandomState copy = game->video.gameRandom;
        std::uint16_t r = 0;
        for (int i = 0; i <= ahead; ++i)
            r = gameRandom(copy);
        return r;
    }
};

inline Shot makeShot(int x, int y, Fixed16 vx, Fixed16 vy, std::uint16_t kind = 1) {
    Shot shot{};
    shot.x = fixedFromInt(x);
    shot.y = fixedFromInt(y);
    shot.vx = vx;
    shot.vy = vy;
    shot.kind = kind;
    return shot;
}
