// The program's entry and exit: the VGA check, the preparation of every computed table, the
// mode and palette, the keyboard, the music, and the undoing of it all in a fixed order. The
// program runs them in its steps (frame/program.h): start-up, the music start, the frame loop,
// exitProgram(true).
#pragma once

struct Game;

constexpr unsigned DEFAULT_HIGH_SCORE = 99999999;

// Returns when all preparation is done; without VGA ends the program with exit code 1.
void startUp(Game& game);
// The music start: init, load slot 0, start slot 0, volume 63.
void startMusic(Game& game);
[[noreturn]] void exitProgram(Game& game, bool started);
