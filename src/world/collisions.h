// The four collision passes, damage, scoring and the game's counters.
#pragma once

#include <cstdint>

#include "video/sprites.h"

struct Game;

// True when the boxes of frame f1 at (x1, y1) and frame f2 at (x2, y2) share a pixel; frame 0
// never collides.
bool boxesOverlap(const SpriteBoxes& boxes, std::int16_t x1, std::int16_t y1, std::uint16_t f1,
                  std::int16_t x2, std::int16_t y2, std::uint16_t f2);
// Player shots deal their power to the enemies they touch; a piercing shot carries on.
void shotsVersusEnemies(Game& game);
// Each capsule the active ship touches moves the highlight one slot on.
void shipVersusCapsules(Game& game);
// An enemy that rams the ship is destroyed; the ship too unless the shield takes it (used up).
void shipVersusEnemies(Game& game);
// An enemy shot that touches the ship is removed; it destroys the ship unless the shield is up.
void shipVersusEnemyShots(Game& game);
// The four passes in their order.
void checkCollisions(Game& game);
// Scores, drops its capsule, explodes and removes the enemy; nothing for an index beyond the pool.
void destroyEnemy(Game& game, std::uint16_t index);
