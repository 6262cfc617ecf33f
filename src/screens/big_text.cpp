#include "screens/big_text.h"

#include "frame/game.h"

void drawBigLine(BackBuffer& backBuffer, const BigTextLine& line, int topRow,
                 std::uint16_t colourOffset, std::uint16_t colourPhase) {
    (void)backBuffer;
    (void)line;
    (void)topRow;
    (void)colourOffset;
    (void)colourPhase;
}
void drawCreditsPage(Game& game) { (void)game; }
void drawGameOverLine(Game& game) { (void)game; }
void drawLivesBanner(Game& game) { (void)game; }
