// The program's entry and exit: the VGA check, the preparation of every computed table, the
// mode and palette, the keyboard, the music, and the undoing of it all in a fixed order.
#pragma once

struct Game;

constexpr unsigned DEFAULT_HIGH_SCORE = 99999999;

// startUp, the music start, runFrameLoop, exitProgram(true). Never returns (ends through DOS).
[[noreturn]] void programEntry(Game& game);
// Returns when all preparation is done; without VGA ends the program with exit code 1.
void startUp(Game& game);
// The music start: init, load slot 0, start slot 0, volume 63.
void startMusic(Game& game);
[[noreturn]] void exitProgram(Game& game, bool started);
