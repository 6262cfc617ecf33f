// Everything the world room keeps.
#pragma once

#include "world/collisions.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/waves.h"
#include "world/weapons.h"

// The five parts are held by value, so one WorldState object contains them all.
struct WorldState {
    Pools pools;
    ShipState ship;
    WeaponState weapons;
    WaveState waves;
    ScoreState counters;
};
