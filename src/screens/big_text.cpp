#include "screens/big_text.h"

#include <cstring>

#include "game/game.h"

void drawBigLine(BackBuffer& backBuffer, const BigTextLine& line, int topRow,
                 std::uint16_t colourOffset, std::uint16_t colourPhase) {
    for (int i = 0; i < BIG_LINE_LENGTH; ++i) {
        if (line[i] == ' ') continue;  // the blank glyph has no ink
        const std::uint8_t* glyph = &BigFont[(line[i] - ' ') * BIG_GLYPH_BYTES];
        std::uint8_t colour = BigTextColours[colourOffset + i + colourPhase];
        std::uint8_t* row =
            &backBuffer.pixels[topRow * BACKBUFFER_WIDTH + VIEW_LEFT + BIG_GLYPH_SIZE * i];
        for (int y = 0; y < BIG_GLYPH_SIZE; ++y, row += BACKBUFFER_WIDTH, glyph += BIG_GLYPH_SIZE) {
            // A select rather than a branch, on local copies the compiler knows do not overlap,
            // so that a glyph row becomes one vector blend; a clear pixel keeps its colour.
            std::uint8_t ink[BIG_GLYPH_SIZE], pixels[BIG_GLYPH_SIZE];
            std::memcpy(ink, glyph, BIG_GLYPH_SIZE);
            std::memcpy(pixels, row, BIG_GLYPH_SIZE);
            for (int x = 0; x < BIG_GLYPH_SIZE; ++x)
                pixels[x] = ink[x] != 0 ? colour : pixels[x];
            std::memcpy(row, pixels, BIG_GLYPH_SIZE);
        }
    }
}

void drawCreditsPage(Game& game) {
    for (std::size_t n = 0; n < CREDITS_PLACES.size(); ++n)
        drawBigLine(game.video.backBuffer, CREDITS_LINES[n], CREDITS_PLACES[n].topRow,
                    CREDITS_PLACES[n].colourOffset, game.frame.colourPhase);
}

void drawGameOverLine(Game& game) {
    drawBigLine(game.video.backBuffer, GAME_OVER_LINE, GAME_OVER_PLACE.topRow,
                GAME_OVER_PLACE.colourOffset, game.frame.colourPhase);
}

void drawLivesBanner(Game& game) {
    if (game.world.ship.shipState != SHIP_ENTERING) return;
    // Lives never fall below 0 in play (the respawn ends the game at 0); the lower bound keeps a
    // stray negative count from reaching below the font's first glyph.
    std::int16_t lives = game.world.counters.lives;
    int shown = lives >= 9 ? 9 : (lives < 0 ? 0 : lives);
    BigTextLine& livesLine = game.screens.bigText.livesLine;
    livesLine[LIVES_DIGIT_INDEX] = static_cast<char>('0' + shown);
    drawBigLine(game.video.backBuffer, GET_READY_LINE, GET_READY_PLACE.topRow,
                GET_READY_PLACE.colourOffset, game.frame.colourPhase);
    drawBigLine(game.video.backBuffer, livesLine, LIVES_PLACE.topRow, LIVES_PLACE.colourOffset,
                game.frame.colourPhase);
}
