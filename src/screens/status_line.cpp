#include "screens/status_line.h"

#include "game/game.h"
#include "generated/texts.h"
#include "world/power_bar.h"

void writeStatusLabel(StatusLine& statusLine) {
    statusLine.cells[LABEL_FIRST_CELL - 1] = 0;
    for (std::size_t i = 0; i < STATUS_LABEL.size(); ++i)
        statusLine.cells[LABEL_FIRST_CELL + i] = static_cast<std::uint8_t>(STATUS_LABEL[i] - ' ');
}

void hudStep(Game& game) {
    drawStatusLine(game.screens.statusLine, videoMemory(game.machine));
    presentBackBuffer(game.video.backBuffer, game.machine);
    updatePowerBar(game);
    writeNumberGlyphs(game.screens.statusLine, game.world.counters.score, SCORE_LAST_CELL);
    writeNumberGlyphs(game.screens.statusLine, game.world.counters.highScore, HIGH_SCORE_LAST_CELL);
}

void drawStatusLine(const StatusLine& statusLine, std::uint8_t* videoMemory) {
    for (int k = 0; k < STATUS_CELLS; ++k) {
        const std::uint8_t* glyph = &SmallFont[statusLine.cells[k] * SMALL_GLYPH_HEIGHT];
        for (int r = 0; r < SMALL_GLYPH_HEIGHT; ++r) {
            std::uint8_t* pixel = videoMemory + r * SCREEN_WIDTH + k * SMALL_GLYPH_WIDTH;
            for (int c = 0; c < SMALL_GLYPH_WIDTH; ++c)
                pixel[c] = (glyph[r] >> (7 - c)) & 1 ? STATUS_ROW_COLOURS[r] : 0;
        }
    }
}

void writeNumberGlyphs(StatusLine& statusLine, std::uint32_t value, int lastCell) {
    if (value > MAX_SHOWN_VALUE) value = MAX_SHOWN_VALUE;
    for (int i = 0; i < 9; ++i) {
        statusLine.cells[lastCell - i] = static_cast<std::uint8_t>(DIGIT_GLYPH_BASE + value % 10);
        value /= 10;
    }
}
