// The retrace-locked frame loop and the three game states.
#pragma once

struct Game;

// Returns after a frame that ends with Esc down.
void runFrameLoop(Game& game);
// One pass: the retrace wait, the state's handler, the music tick, the colour phase step.
// True when Esc is down at its end.
bool runFramePass(Game& game);
// Returns at the start of the next vertical retrace.
void waitForRetrace(Game& game);
void titleFrame(Game& game);
void playFrame(Game& game);
void gameOverFrame(Game& game);
