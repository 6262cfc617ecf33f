// A fresh Game for the tests of weapons, enemy fire and collisions: the sprite boxes the game
// computes at start-up, and objects placed by hand in the frames the game gives them.
#pragma once

#include "video/sprites.h"
#include "world/enemy_classes.h"
#include "world/enemy_fire.h"
#include "world_fixture.h"

struct CombatGame : WorldGame {
    using WorldGame::ship;

    CombatGame() {
        computeSpriteBoxes(game->video.spriteBoxes, spriteBank());
        WeaponState& weapons = game->world.weapons;
        weapons.shipSpeed = SHIP_SPEEDS[0];
        weapons.mainDelay = MAIN_FIRE_DELAYS[0];
    }

    WeaponState& weapons() { return game->world.weapons; }

    // The active ship at (x, y), whole pixels.
    PlayerShip& ship(int x, int y, std::uint16_t state = SHIP_ACTIVE) {
        game->world.ship.shipState = state;
        pools().shipPool.count = 1;
        PlayerShip& ship = pools().shipPool[0];
        ship = PlayerShip{};
        ship.x = fixedFromInt(x);
        ship.y = fixedFromInt(y);
        ship.firstFrame = 1;
        ship.lastFrame = 12;
        ship.frame = 1;
        return ship;
    }

    // An enemy of the class (classId may carry DROPS_CAPSULE) at (x, y), whole pixels.
    Enemy& enemy(int x, int y, std::uint16_t classId = 1) {
        Enemy* enemy = pools().enemyPool.append();
        *enemy = Enemy{};
        enemy->x = fixedFromInt(x);
        enemy->y = fixedFromInt(y);
        enemy->firstFrame = enemy->frame = 65;
        enemy->lastFrame = 72;
        enemy->classId = classId;
        const EnemyClass& enemyClass = ENEMY_CLASSES[classId & CLASS_INDEX_MASK];
        enemy->hitPoints = enemyClass.hitPoints;
        enemy->scoreValue = enemyClass.scoreValue;
        return *enemy;
    }

    Shot& playerShot(int x, int y, std::uint16_t kind, std::int16_t power) {
        addPlayerShot(*game, {.x = fixedFromInt(x),
                              .y = fixedFromInt(y),
                              .vx = 0x50000,
                              .firstFrame = 13,
                              .lastFrame = 13,
                              .kind = kind,
                              .power = power});
        return pools().playerShotPool[pools().playerShotPool.count - 1];
    }

    // A standing enemy shot at (x, y), whole pixels.
    Shot& enemyShot(int x, int y) {
        return *addEnemyShot(pools().enemyShotPool, fixedFromInt(x), fixedFromInt(y), 0, 0);
    }

    Capsule& capsule(int x, int y) {
        Capsule* capsule = pools().capsulePool.append();
        *capsule = Capsule{};
        capsule->x = fixedFromInt(x);
        capsule->y = fixedFromInt(y);
        capsule->firstFrame = capsule->frame = 44;
        capsule->lastFrame = 52;
        return *capsule;
    }
};
