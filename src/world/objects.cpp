#include "world/objects.h"

#include "frame/game.h"

void moveObjects(Game& game) { (void)game; }
void animateObjects(Game& game) { (void)game; }
void drawObjects(Game& game) { (void)game; }
void addExplosion(Game& game, Fixed16 x, Fixed16 y) {
    (void)game;
    (void)x;
    (void)y;
}
void addCapsule(Game& game, Fixed16 x, Fixed16 y) {
    (void)game;
    (void)x;
    (void)y;
}
