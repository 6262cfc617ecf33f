#include "screens/status_line.h"

#include "frame/game.h"

void writeStatusLabel(StatusLine& statusLine) { (void)statusLine; }

void hudStep(Game& game) {
    drawStatusLine(game.screens.statusLine, videoMemory(game.machine));
    presentBackBuffer(game.video.backBuffer, game.machine);
    updatePowerBar(game);
    writeNumberGlyphs(game.screens.statusLine, game.world.counters.score, 11);
    writeNumberGlyphs(game.screens.statusLine, game.world.counters.highScore, 36);
}

void drawStatusLine(const StatusLine& statusLine, std::uint8_t* videoMemory) {
    (void)statusLine;
    (void)videoMemory;
}

void writeNumberGlyphs(StatusLine& statusLine, std::uint32_t value, int lastCell) {
    (void)statusLine;
    (void)value;
    (void)lastCell;
}
