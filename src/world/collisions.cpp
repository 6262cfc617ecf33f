#include "world/collisions.h"

#include "frame/game.h"

void checkCollisions(Game& game) { (void)game; }
void destroyEnemy(Game& game, std::uint16_t index) {
    (void)game;
    (void)index;
}
