// The player's ship: a new game, spawn and entry glide, steering, the pause, destruction and the
// respawn countdown with the restart of the current wave.
#pragma once

#include <cstdint>

struct Game;

constexpr std::int16_t START_LIVES = 3;
constexpr std::int16_t RESPAWN_DELAY = 105;

// Three lives, score 0, no power-ups, the first wave; then the first respawn.
void newGame(Game& game);
// Game over when no lives are left; in any case the current wave spawns afresh and the ship
// starts its entry from (0, 80).
void respawnShip(Game& game);
// Writes the ship record at (column, row) and makes it the pool's one record.
void spawnShip(Game& game, std::int16_t column, std::int16_t row);
// While entering, the ship glides right 2 pixels a frame; past column 100 it becomes active and
// the shots, explosions and capsules of the last attempt are cleared.
void entryGlide(Game& game);
// Steers the active ship within its bounds, fires on Ctrl, activates a power-up on Alt. The pause
// that follows it in the play frame (Space held, in every ship state) is the frame loop's.
void shipControls(Game& game);
// Destroys the ship with an explosion, saves the current wave for the restart, costs a life.
void killShip(Game& game);
// While the ship is dead: 106 frames after the destruction the saved wave and the ship return.
void countDownRespawn(Game& game);
