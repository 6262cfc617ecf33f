#include "screens/status_line.h"

#include <bit>
#include <cstring>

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

namespace {

// For each glyph row byte, its eight pixels as byte masks (FFh ink, 00h clear) in one word laid
// out as the pixels lie in memory, leftmost first: a row of a cell is then the row colour in all
// eight bytes, masked, written at once.
constexpr int byteShift(int c) {
    return std::endian::native == std::endian::little ? 8 * c : 8 * (SMALL_GLYPH_WIDTH - 1 - c);
}

constexpr std::array<std::uint64_t, 256> GLYPH_ROW_MASKS = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int c = 0; c < SMALL_GLYPH_WIDTH; ++c)
            if ((bits >> (7 - c)) & 1) masks[bits] |= std::uint64_t{0xFF} << byteShift(c);
    return masks;
}();

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;

}  // namespace

void drawStatusLine(const StatusLine& statusLine, std::uint8_t* videoMemory) {
    static_assert(sizeof(std::uint64_t) == SMALL_GLYPH_WIDTH);
    for (int r = 0; r < SMALL_GLYPH_HEIGHT; ++r) {
        const std::uint64_t colour = STATUS_ROW_COLOURS[r] * EVERY_BYTE;
        std::uint8_t* pixel = videoMemory + r * SCREEN_WIDTH;
        for (int k = 0; k < STATUS_CELLS; ++k, pixel += SMALL_GLYPH_WIDTH) {
            const std::uint64_t ink =
                GLYPH_ROW_MASKS[SmallFont[statusLine.cells[k] * SMALL_GLYPH_HEIGHT + r]] & colour;
            std::memcpy(pixel, &ink, sizeof ink);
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
