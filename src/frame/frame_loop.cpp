/*
 * Runs a pass of the game from a vertical retrace to the music tick and counters that close it.
 * startFramePass picks the handler by gameState, and a handler that changes it does so for the
 * next pass. When startFramePass returns true the pass is unfinished: holdPause must be called
 * until it returns true, then playFrameAfterPause, then finishFramePass. runFramePass does this in
 * one call, while stepProgram spreads it over several.
 */
#include "frame/frame_loop.h"

#include "game/game.h"
#include "screens/big_text.h"
#include "screens/status_line.h"
#include "video/background.h"
#include "world/collisions.h"
#include "world/enemy_fire.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/waves.h"
#include "world/weapons.h"

// Lets a retrace already under way end first, then waits for the next to begin; without the first
// loop a short pass could be followed by another within the same retrace.
void waitForRetrace(Game& game) {
    while (in(game.machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT) {
    }
    while (!(in(game.machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT)) {
    }
}

namespace {

void drawBackgroundStep(Game& game) {
    drawBackground(game.video.background, game.video.backBuffer, game.video.clouds);
}

}  // namespace

void titleFrame(Game& game) {
    hudStep(game);
    drawBackgroundStep(game);
    drawCreditsPage(game);
    if (keyDown(game.keyboard, SC_CTRL)) {
        // The title is already drawn for this pass; play begins with the next one.
        game.frame.gameState = PLAYING;
        newGame(game);
    }
}

void playFrameBeforePause(Game& game) {
    hudStep(game);
    drawBackgroundStep(game);
    moveObjects(game);
    entryGlide(game);
    shipControls(game);
}

void playFrameAfterPause(Game& game) {
    enemyFire(game);
    animateObjects(game);
    checkCollisions(game);
    countDownWeapons(game);
    advanceWaves(game);
    drawObjects(game);
    drawLivesBanner(game);
    ScoreAndLives& counters = game.world.counters;
    if (counters.score > counters.highScore) counters.highScore = counters.score;
}

void gameOverFrame(Game& game) {
    hudStep(game);
    drawBackgroundStep(game);
    drawGameOverLine(game);
    if (keyDown(game.keyboard, SC_SPACE)) game.frame.gameState = TITLE;
}

bool startFramePass(Game& game) {
    waitForRetrace(game);
    if (game.frame.gameState == PLAYING) {
        playFrameBeforePause(game);
        // The pause, in every ship state: the program sits in halt while Space is held, as a DOS
        // program sits in hlt; the keyboard interrupt clears the entry when Space is released.
        if (keyDown(game.keyboard, SC_SPACE)) {
            enterHalt(game.machine);
            return true;
        }
        playFrameAfterPause(game);
    } else if (game.frame.gameState == GAME_OVER) {
        gameOverFrame(game);
    } else {
        titleFrame(game);  // the title, and any state the game does not know
    }
    return false;
}

bool holdPause(Game& game) {
    Machine& machine = game.machine;
    // The edge due when the wait began; once nextRetrace differs, that edge has passed.
    const std::uint64_t edge = machine.nextRetrace;
    for (;;) {
        if (!runHalt(machine)) return false;  // an edge that brought no interrupt
        // Space is tested before the edge, so a release handled at the edge itself ends the pause.
        if (!keyDown(game.keyboard, SC_SPACE)) return true;
        enterHalt(machine);
        if (machine.nextRetrace != edge) return false;  // the edge's bytes handled, Space held
    }
}

bool finishFramePass(Game& game) {
    musicService(game.music, MUSIC_TICK);
    // The phase runs from 0 to 59: after 59 it reaches 60 and is put back to 0.
    if (++game.frame.colourPhase == 60) game.frame.colourPhase = 0;
    // The observer sees this pass's own number, as passNumber rises only afterwards.
    if (game.passObserver) game.passObserver(game.passObserverContext, game);
    ++game.frame.passNumber;
    return keyDown(game.keyboard, SC_ESC);
}

bool runFramePass(Game& game) {
    if (startFramePass(game)) {
        while (!holdPause(game)) {
        }
        playFrameAfterPause(game);
    }
    return finishFramePass(game);
}

void runFrameLoop(Game& game) {
    while (!runFramePass(game)) {
    }
}
