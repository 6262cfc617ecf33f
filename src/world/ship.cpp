#include "world/ship.h"

#include "frame/game.h"

void newGame(Game& game) { (void)game; }
void respawnShip(Game& game) { (void)game; }
void spawnShip(Game& game, std::int16_t column, std::int16_t row) {
    (void)game;
    (void)column;
    (void)row;
}
void entryGlide(Game& game) { (void)game; }

void shipControls(Game& game) {
    // The pause: sit in halt while Space is held, as a DOS program sits in hlt.
    while (keyDown(game.keyboard, SC_SPACE)) halt(game.machine);
}

void killShip(Game& game) { (void)game; }
void countDownRespawn(Game& game) { (void)game; }
