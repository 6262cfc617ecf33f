#include "world/enemy_fire.h"

#include "frame/game.h"

void enemyFire(Game& game) { (void)game; }
void homeShot(Shot& shot, Fixed16 tx, Fixed16 ty) {
    (void)shot;
    (void)tx;
    (void)ty;
}
