/*
 * Each pass waits for the retrace, runs the one handler that gameState selects, then services the
 * music and steps the colour phase. Handlers change the state by assigning gameState, which takes
 * effect at the next pass. The loop goes on until a pass ends with Esc held.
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

void waitForRetrace(Game& game) {
    // A retrace already under way is waited out first. Otherwise a pass that ended within it would
    // return at once, and two passes would run in one retrace.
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
        game.frame.gameState = PLAYING;
        newGame(game);
    }
}

void playFrame(Game& game) {
    hudStep(game);
    drawBackgroundStep(game);
    moveObjects(game);
    entryGlide(game);
    shipControls(game);
    enemyFire(game);
    animateObjects(game);
    checkCollisions(game);
    countDownWeapons(game);
    advanceWaves(game);
    drawObjects(game);
    drawLivesBanner(game);
    ScoreAndLives& counters = game.world.counters;
    // Compared after the other steps, so that a score changed in this pass raises the high score
    // in the same pass.
    if (counters.score > counters.highScore) counters.highScore = counters.score;
}

void gameOverFrame(Game& game) {
    hudStep(game);
    drawBackgroundStep(game);
    drawGameOverLine(game);
    if (keyDown(game.keyboard, SC_SPACE)) game.frame.gameState = TITLE;
}

bool runFramePass(Game& game) {
    waitForRetrace(game);
    if (game.frame.gameState == TITLE) {
        titleFrame(game);
    } else if (game.frame.gameState == PLAYING) {
        playFrame(game);
    } else if (game.frame.gameState == GAME_OVER) {
        gameOverFrame(game);
    } else {
        // An unknown state value is handled as the title.
        titleFrame(game);
    }
    musicService(game.music, MUSIC_TICK);
    // The phase runs from 0 to 59: after 59 the increment gives 60, which wraps to 0.
    if (++game.frame.colourPhase == 60) game.frame.colourPhase = 0;
    if (game.passObserver) game.passObserver(game.passObserverContext, game);
    ++game.frame.passNumber;
    // This loop looks at Esc once a pass, so a tap released before this point does not end it.
    return keyDown(game.keyboard, SC_ESC);
}

void runFrameLoop(Game& game) {
    while (!runFramePass(game)) {
    }
}
