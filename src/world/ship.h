// The player's ship: a new game, spawn and entry glide, steering, the pause, destruction and the
// respawn countdown with the restart of the current wave.
#pragma once

#include <cstdint>

struct Game;

constexpr std::uint16_t SHIP_DEAD = 0;
constexpr std::uint16_t SHIP_ACTIVE = 1;
constexpr std::uint16_t SHIP_ENTERING = 2;
constexpr std::int16_t START_LIVES = 3;
constexpr std::int16_t RESPAWN_DELAY = 105;

struct ShipState {
    std::uint16_t shipState = SHIP_DEAD;
    std::int16_t respawnCountdown = 0;
    const std::uint8_t* restartWave = nullptr;  // a WaveRecord of the wave script
};

void newGame(Game& game);
void respawnShip(Game& game);
void spawnShip(Game& game, std::int16_t column, std::int16_t row);
void entryGlide(Game& game);
void shipControls(Game& game);
void killShip(Game& game);
void countDownRespawn(Game& game);
