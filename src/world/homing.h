// The ship's missiles: the homing step that steers one toward its enemy, and the move of every
// player shot (a missile while it homes, everything else in a straight line).
#pragma once

#include "core/fixed16.h"
#include "game/world_state.h"

constexpr Fixed16 HOMING_PULL = 3840;
constexpr Fixed16 HOMING_NORM = 2048;

// Moves one player shot: a missile with homing frames left steers toward the enemy at its target
// index (if that index is in the pool), everything else flies in a straight line.
void movePlayerShot(Shot& shot, const ObjectPool<Enemy>& enemies);
// Pulls the shot toward (tx, ty) and renormalises its speed around sqrt(8) pixels per frame, then
// moves it; leaves it unchanged when it stands on the target or its new speed would be 0.
void homeShot(Shot& shot, Fixed16 tx, Fixed16 ty);
