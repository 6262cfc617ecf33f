// The program's own interrupt 9 handler, which keeps the table of held keys.
#pragma once

#include <array>
#include <cstdint>

#include "game/keyboard_state.h"
#include "machine/machine.h"

struct Game;

void installKeyboardHandler(Game& game);
void restoreKeyboardHandler(Game& game);
// The handler of interrupt 9; the context is the Game.
void keyboardInterrupt(Machine& machine, void* context);
