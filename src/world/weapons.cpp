#include "world/weapons.h"

#include "frame/game.h"

void fireWeapons(Game& game) { (void)game; }
void countDownWeapons(Game& game) { (void)game; }
void activatePowerUp(Game& game) { (void)game; }
void updatePowerBar(Game& game) { (void)game; }
