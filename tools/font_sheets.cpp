/*
 * Draws two sheets of palette indices in memory, one per font: a labelled grid of enlarged glyphs,
 * and below it samples made by the status-line and big-text routines. Both entry points take the
 * same course: allocate a canvas taller than needed, draw downwards while carrying y, then cut the
 * height to what was used. Drawing reaches the pixels through Canvas::set, which drops points
 * outside the sheet, so a canvas made too short loses its lower part without an error. The samples
 * are drawn into buffers of their own first and then copied in, enlarged.
 */
#include "font_sheets.h"

#include <memory>
#include <string>
#include <string_view>

#include "screens/big_text.h"
#include "screens/status_line.h"
#include "video/back_buffer.h"

namespace {

constexpr std::uint8_t PAPER = 0;    // black
constexpr std::uint8_t INK = 254;    // white
constexpr std::uint8_t LABEL = 167;  // grey
constexpr std::uint8_t CELL = 162;   // the glyph's box, darkest grey
constexpr int COLUMNS = 10;
constexpr int MARGIN = 12;

struct Canvas {
    FontSheet sheet;

    Canvas(int width, int height) {
        sheet.width = width;
        sheet.height = height;
        sheet.pixels.assign(static_cast<std::size_t>(width) * height, PAPER);
    }
    // x is tested by itself because an x past the right edge would otherwise land at the start of
    // the next row.
    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < sheet.width && y < sheet.height)
            sheet.pixels[static_cast<std::size_t>(y) * sheet.width + x] = colour;
    }
    void fill(int x, int y, int w, int h, std::uint8_t colour) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                set(xx, yy, colour);
    }
};

// Each row is one byte with the leftmost pixel in bit 7. `glyph` counts from the space, so 'A'
// (65) is glyph 33.
bool smallInk(int glyph, int row, int column) {
    return (SmallFont[glyph * SMALL_GLYPH_HEIGHT + row] >> (7 - column)) & 1;
}

// Labels are written in the status-line font itself; lower case is shown as capitals.
void writeText(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t colour,
               int scale) {
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= ' ' && c <= 'Z')
            for (int r = 0; r < SMALL_GLYPH_HEIGHT; ++r)
                for (int k = 0; k < SMALL_GLYPH_WIDTH; ++k)
                    if (smallInk(c - ' ', r, k))
                        canvas.fill(x + k * scale, y + r * scale, scale, scale, colour);
        // A character without a glyph still advances by one cell, so the text after it keeps its
        // place.
        x += SMALL_GLYPH_WIDTH * scale;
    }
}

// Gives "65 A" for 65; the space gets its number alone, as its glyph would show nothing.
std::string codeLabel(int code) {
    return std::to_string(code) + " " + (code == ' ' ? std::string() : std::string(1, code));
}

// A grid of the 59 glyphs, each on its box enlarged `scale` times, with its code beneath.
// Returns the y below the grid.
template <typename InkAt>
int drawGlyphGrid(Canvas& canvas, int top, int glyphWidth, int glyphHeight, int scale,
                  InkAt inkAt) {
    const int cellWidth = glyphWidth * scale + MARGIN;
    // The 20 extra rows hold a gap of 4, the label and the space before the next row of boxes.
    const int cellHeight = glyphHeight * scale + 20;
    // The small font's count bounds the loop for both fonts, so `inkAt` must accept every glyph
    // below it.
    for (int g = 0; g < SMALL_GLYPH_COUNT; ++g) {
        const int x = MARGIN + (g % COLUMNS) * cellWidth;
        const int y = top + (g / COLUMNS) * cellHeight;
        canvas.fill(x, y, glyphWidth * scale, glyphHeight * scale, CELL);
        for (int r = 0; r < glyphHeight; ++r)
            for (int k = 0; k < glyphWidth; ++k)
                if (inkAt(g, r, k)) canvas.fill(x + k * scale, y + r * scale, scale, scale, INK);
        writeText(canvas, x, y + glyphHeight * scale + 4, codeLabel(' ' + g), LABEL, 1);
    }
    // Rounds up so that a part-filled last row counts: (59 + 9) / 10 gives 6 rows.
    return top + (SMALL_GLYPH_COUNT + COLUMNS - 1) / COLUMNS * cellHeight;
}

// Copies `height` rows of a picture 320 pixels wide, enlarged `scale` times.
void blit(Canvas& canvas, int left, int top, const std::uint8_t* picture, int stride, int height,
          int scale) {
    // Walks the enlarged pixels and divides back to the source, so at scale 3 the columns 0..2 all
    // read source column 0. `stride` is the source's full row length, which lets a view be cut
    // from a wider buffer.
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < SCREEN_WIDTH * scale; ++x)
            canvas.set(left + x, top + y, picture[(y / scale) * stride + x / scale]);
}

}  // namespace

FontSheet drawSmallFontSheet() {
    constexpr int SCALE = 5;
    const int width = 2 * MARGIN + SCREEN_WIDTH * 3;
    Canvas canvas(width, 440);
    writeText(canvas, MARGIN, 8, "status-line font: 59 glyphs of 8 x 6, codes 32..90, at 5x", INK,
              2);
    int y = drawGlyphGrid(canvas, 32, SMALL_GLYPH_WIDTH, SMALL_GLYPH_HEIGHT, SCALE, smallInk) + 8;

    // The strip as the game draws it: a score, the label and the start-up high score.
    StatusLine statusLine;
    writeStatusLabel(statusLine);
    writeNumberGlyphs(statusLine, 1234560, SCORE_LAST_CELL);
    writeNumberGlyphs(statusLine, 99999999, HIGH_SCORE_LAST_CELL);
    std::uint8_t strip[SCREEN_WIDTH * SMALL_GLYPH_HEIGHT];
    drawStatusLine(statusLine, strip);
    writeText(canvas, MARGIN, y, "the status line at 1x and 3x, in its row colours", LABEL, 1);
    blit(canvas, MARGIN, y + 12, strip, SCREEN_WIDTH, SMALL_GLYPH_HEIGHT, 1);
    blit(canvas, MARGIN, y + 24, strip, SCREEN_WIDTH, SMALL_GLYPH_HEIGHT, 3);
    // Only the height shrinks. The row length stays, so the resize drops whole rows from the end
    // and the kept pixels do not move.
    canvas.sheet.height = y + 24 + SMALL_GLYPH_HEIGHT * 3 + MARGIN;
    canvas.sheet.pixels.resize(static_cast<std::size_t>(canvas.sheet.width) * canvas.sheet.height);
    return canvas.sheet;
}

FontSheet drawBigFontSheet() {
    constexpr int SCALE = 3;
    constexpr std::uint16_t PHASE = 20;  // a phase with no character of the page in black
    const int width = 2 * MARGIN + SCREEN_WIDTH * 2;
    Canvas canvas(width, 1200);
    writeText(canvas, MARGIN, 8, "big font: 16 x 16, at 3x", INK, 2);
    int y = drawGlyphGrid(canvas, 32, BIG_GLYPH_SIZE, BIG_GLYPH_SIZE, SCALE,
                          [](int g, int r, int k) {
                              // This font has a whole byte per pixel, so no bit is picked out; any
                              // value but 0 is ink.
                              return BigFont[g * BIG_GLYPH_BYTES + r * BIG_GLYPH_SIZE + k] != 0;
                          }) +
            8;

    // The screens as drawn by the game, over black, at colour phase 20, enlarged twice.
    auto backBuffer = std::make_unique<BackBuffer>();
    backBuffer->pixels.fill(PAPER);
    for (std::size_t n = 0; n < CREDITS_LINES.size(); ++n)
        drawBigLine(*backBuffer, CREDITS_LINES[n], CREDITS_PLACES[n].topRow,
                    CREDITS_PLACES[n].colourOffset, PHASE);
    writeText(canvas, MARGIN, y, "the credits page at 2x, colour phase 20", LABEL, 1);
    // The picture starts at column VIEW_LEFT of row 0, and the back buffer's width as stride leads
    // to the same column in each following row.
    blit(canvas, MARGIN, y + 12, &backBuffer->pixels[VIEW_LEFT], BACKBUFFER_WIDTH, 160, 2);
    y += 12 + 160 * 2 + 12;

    // The same buffer serves for the banners, so the credits page has to be cleared first.
    backBuffer->pixels.fill(PAPER);
    // The digit is set in a copy, which leaves LIVES_LINE as it is.
    BigTextLine lives = LIVES_LINE;
    lives[LIVES_DIGIT_INDEX] = '3';
    drawBigLine(*backBuffer, GAME_OVER_LINE, 0, GAME_OVER_PLACE.colourOffset, PHASE);
    drawBigLine(*backBuffer, GET_READY_LINE, 24, GET_READY_PLACE.colourOffset, PHASE);
    drawBigLine(*backBuffer, lives, 40, LIVES_PLACE.colourOffset, PHASE);
    writeText(canvas, MARGIN, y, "game over; get ready with 3 lives, at 2x", LABEL, 1);
    blit(canvas, MARGIN, y + 12, &backBuffer->pixels[VIEW_LEFT], BACKBUFFER_WIDTH, 56, 2);
    canvas.sheet.height = y + 12 + 56 * 2 + MARGIN;
    canvas.sheet.pixels.resize(static_cast<std::size_t>(canvas.sheet.width) * canvas.sheet.height);
    return canvas.sheet;
}
