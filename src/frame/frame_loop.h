// The retrace-locked frame loop and the three game states. A pass is the retrace wait, the state's
// handler, the music tick and the colour phase step; the pause divides a play frame in two (it
// sits between the ship's controls and the enemies' fire), so a pass comes in the parts below
// and the program's steps (frame/program.h) can stop between them.
#pragma once

struct Game;

// The retrace wait and the state's handler; a play frame runs as far as the pause and, with Space
// down, stops there with the CPU halted: true then, and the pass goes on with holdPause.
bool startFramePass(Game& game);
// The pause: sits in halt while Space is held. True once Space is up (the pass goes on with
// playFrameAfterPause); false at a retrace edge passed in the halt, the program halted again
// after handling the edge's key bytes.
bool holdPause(Game& game);
// The end of a pass: the music tick, the colour phase step, the pass observer. True when Esc is
// down at its end.
bool finishFramePass(Game& game);

// One whole pass, a pause sat through to its end. True when Esc is down at its end.
bool runFramePass(Game& game);
// Returns after a pass that ends with Esc down.
void runFrameLoop(Game& game);
// Returns at the start of the next vertical retrace.
void waitForRetrace(Game& game);

void titleFrame(Game& game);
// A play frame up to the pause: the status line, the background, the objects moved, the entry
// glide, the ship's controls.
void playFrameBeforePause(Game& game);
// The rest: the enemies' fire, animation, collisions, weapons, waves, drawing, the high score.
void playFrameAfterPause(Game& game);
void gameOverFrame(Game& game);
