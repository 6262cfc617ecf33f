// Enemy fire by chance, and the homing step of the ship's missiles.
#pragma once

#include "video/fixed16.h"

struct Game;
struct Shot;

constexpr Fixed16 HOMING_PULL = 3840;
constexpr Fixed16 HOMING_NORM = 2048;

void enemyFire(Game& game);
// Pulls the shot toward (tx, ty) and renormalises its speed; may leave it unchanged.
void homeShot(Shot& shot, Fixed16 tx, Fixed16 ty);
