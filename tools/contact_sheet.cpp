// Draws contact sheets of the game's art as PNG files with the game's palette, so that the art
// can be looked at and reviewed: every sprite frame enlarged and labelled with its collision box,
// the frames over the real cloud layers at the size the game shows them, and the palette.
//
// Usage: contact_sheet OUTPUT_DIR [SHEET...]   (no sheet names: all of them)
//
// A new sheet is one function that draws an Image, plus a line in SHEETS.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/png_writer.h"
#include "font_sheets.h"
#include "generated/palette.h"
#include "generated/power_icons.h"
#include "video/cloud_maps.h"
#include "video/sprites.h"
#include "world/power_bar.h"
#include "world/weapons.h"

namespace {

// Colours of the sheets themselves, from the game's palette.
constexpr std::uint8_t INK = 254;         // white
constexpr std::uint8_t DIM_INK = 167;     // grey
constexpr std::uint8_t PAPER = 0;         // black
constexpr std::uint8_t CHECK_DARK = 162;  // the transparent squares behind a frame
constexpr std::uint8_t CHECK_LIGHT = 163;
constexpr std::uint8_t BOX_COLOUR = 247;  // pink: the collision box

struct Image {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;

    Image(int w, int h, std::uint8_t fillColour)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fillColour) {}
    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    void fillRect(int x, int y, int w, int h, std::uint8_t colour) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                set(xx, yy, colour);
    }
};

// A 3 x 5 font for the labels: each glyph is five rows of three bits, top row first.
struct Glyph {
    char c;
    std::uint16_t rows[5];
};
constexpr Glyph FONT[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'/', {1, 1, 2, 4, 4}},
    {',', {0, 0, 0, 2, 4}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}},
};

const Glyph* findGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : FONT)
        if (g.c == c) return &g;
    return nullptr;  // a blank
}

// Writes text with its top-left corner at (x, y), each font pixel `scale` pixels wide.
void drawText(Image& image, int x, int y, std::string_view text, std::uint8_t colour,
              int scale = 1) {
    for (char c : text) {
        if (const Glyph* g = findGlyph(c))
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 3; ++column)
                    if (g->rows[row] & (4 >> column))
                        image.fillRect(x + column * scale, y + row * scale, scale, scale, colour);
        x += 4 * scale;
    }
}

const std::uint8_t* frameBytes(int frame) {
    return spriteBank() + frame * SPRITE_BYTES;
}

// What each frame is, for the labels.
const char* frameName(int frame) {
    struct Range {
        int first, last;
        const char* name;
    };
    constexpr Range NAMES[] = {
        {0, 0, "empty"},           {1, 12, "ship"},           {13, 13, "shot"},
        {14, 17, "enemy shot"},    {18, 18, "side/missile"},  {19, 22, "piercing"},
        {23, 30, "set 0 dart"},    {31, 39, "explosion"},     {40, 43, "set 1 wasp"},
        {44, 52, "capsule"},       {53, 64, "set 2 spinner"}, {65, 72, "set 3 pod"},
        {73, 79, "set 4 gunship"},
    };
    for (const Range& r : NAMES)
        if (frame >= r.first && frame <= r.last) return r.name;
    return "";
}

// Every frame enlarged four times over a checkerboard that marks transparency, labelled with
// its number and object, its collision box drawn as a dotted pink rectangle.
Image drawSpriteSheet() {
    constexpr int SCALE = 4;
    constexpr int COLUMNS = 10;
    constexpr int CELL_W = SPRITE_WIDTH * SCALE + 12;
    constexpr int CELL_H = SPRITE_HEIGHT * SCALE + 24;
    constexpr int TITLE_H = 24;
    Image image(COLUMNS * CELL_W + 12, TITLE_H + (SPRITE_FRAMES / COLUMNS) * CELL_H + 6, PAPER);
    drawText(image, 12, 6, "sprite bank: 80 frames of 32 x 24, enlarged 4x; pink: collision box",
             INK, 2);
    SpriteBoxes boxes;
    computeSpriteBoxes(boxes, spriteBank());
    for (int f = 0; f < SPRITE_FRAMES; ++f) {
        const int cellX = 12 + (f % COLUMNS) * CELL_W;
        const int cellY = TITLE_H + (f / COLUMNS) * CELL_H;
        drawText(image, cellX, cellY + 4, std::to_string(f), INK, 2);
        drawText(image, cellX + 28, cellY + 7, frameName(f), DIM_INK);
        const int top = cellY + 16;
        const std::uint8_t* bytes = frameBytes(f);
        for (int y = 0; y < SPRITE_HEIGHT * SCALE; ++y)
            for (int x = 0; x < SPRITE_WIDTH * SCALE; ++x) {
                const std::uint8_t pixel = bytes[(y / SCALE) * SPRITE_WIDTH + x / SCALE];
                const bool light = ((x / 8) + (y / 8)) % 2 != 0;
                image.set(cellX + x, top + y, pixel ? pixel : light ? CHECK_LIGHT : CHECK_DARK);
            }
        if (f == 0) continue;
        const SpriteBox& box = boxes[f];
        const int x0 = cellX + box.left * SCALE - 1;
        const int y0 = top + box.top * SCALE - 1;
        const int x1 = cellX + (box.left + box.spanX + 1) * SCALE;
        const int y1 = top + (box.top + box.spanY + 1) * SCALE;
        for (int x = x0; x <= x1; x += 2) {
            image.set(x, y0, BOX_COLOUR);
            image.set(x, y1, BOX_COLOUR);
        }
        for (int y = y0; y <= y1; y += 2) {
            image.set(x0, y, BOX_COLOUR);
            image.set(x1, y, BOX_COLOUR);
        }
    }
    return image;
}

// The frames at their real size over the game's own cloud layers (made as start-up makes
// them), then enlarged three times: how the art reads in play, over clouds and over black.
Image drawSpritesInPlay() {
    auto maps = std::make_unique<CloudMaps>();
    CloudRandomState random;
    generateCloudMap(maps->cloudMapA, random);
    generateCloudMap(maps->cloudMapB, random);
    reduceCloudMaps(*maps);

    constexpr int COLUMNS = 10;
    constexpr int CELL_W = 40;
    constexpr int CELL_H = 30;
    constexpr int SCALE = 3;
    constexpr int W = COLUMNS * CELL_W;
    constexpr int H = (SPRITE_FRAMES / COLUMNS) * CELL_H;
    Image small(W, H, PAPER);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int a = maps->cloudMapA[static_cast<std::uint16_t>(y * 256 + x + 40)];
            const int b = maps->cloudMapB[static_cast<std::uint16_t>((255 - y) * 256 + (x & 255))];
            small.set(x, y, static_cast<std::uint8_t>(a + b));
        }
    for (int f = 0; f < SPRITE_FRAMES; ++f) {
        const int left = (f % COLUMNS) * CELL_W + 4;
        const int top = (f / COLUMNS) * CELL_H + 3;
        const std::uint8_t* bytes = frameBytes(f);
        for (int y = 0; y < SPRITE_HEIGHT; ++y)
            for (int x = 0; x < SPRITE_WIDTH; ++x)
                if (const std::uint8_t p = bytes[y * SPRITE_WIDTH + x])
                    small.set(left + x, top + y, p);
    }
    constexpr int TITLE_H = 24;
    Image image(W * SCALE, H * SCALE + TITLE_H, PAPER);
    drawText(image, 8, 6, "the frames over the cloud layers, at 3x", INK, 2);
    for (int y = 0; y < H * SCALE; ++y)
        for (int x = 0; x < W * SCALE; ++x)
            image.set(x, TITLE_H + y, small.pixels[(y / SCALE) * W + x / SCALE]);
    return image;
}

// The 256 colours as a 16 x 16 grid of swatches, each with its index.
Image drawPaletteSheet() {
    constexpr int SWATCH_W = 40;
    constexpr int SWATCH_H = 28;
    constexpr int TITLE_H = 24;
    Image image(16 * SWATCH_W, TITLE_H + 16 * SWATCH_H, PAPER);
    drawText(image, 8, 6, "palette: 256 colours, 6-bit dac values", INK, 2);
    for (int i = 0; i < 256; ++i) {
        const int x = (i % 16) * SWATCH_W;
        const int y = TITLE_H + (i / 16) * SWATCH_H;
        image.fillRect(x + 1, y + 1, SWATCH_W - 2, SWATCH_H - 2, static_cast<std::uint8_t>(i));
        const int brightness =
            GAME_PALETTE[i * 3] * 3 + GAME_PALETTE[i * 3 + 1] * 6 + GAME_PALETTE[i * 3 + 2];
        drawText(image, x + 4, y + 4, std::to_string(i), brightness > 250 ? PAPER : INK);
    }
    return image;
}

// The thirteen power-up icons enlarged six times with their numbers, then the bar as the game's
// drawIcon puts it on the screen, at 3x: idle, with the special highlighted at every step of the
// pulse, and in the blank frame of a warning blink.
Image drawIconSheet() {
    constexpr int SCALE = 6;
    constexpr int COLUMNS = 5;
    constexpr int CELL_W = ICON_WIDTH * SCALE + 16;
    constexpr int CELL_H = ICON_HEIGHT * SCALE + 20;
    constexpr int TITLE_H = 24;
    constexpr int BAR_SCALE = 3;
    constexpr int BAR_W = POWER_SLOT_SPACING * (POWER_SLOTS - 1) + ICON_WIDTH;  // 184 columns
    constexpr int BAR_ROW_H = ICON_HEIGHT * BAR_SCALE + 14;
    const char* const names[POWER_ICON_COUNT] = {
        "empty slot", "speed 1.5",  "speed 2.5", "speed 4.0",  "main gun 1",
        "main gun 2", "main gun 3", "piercing",  "side gun 1", "side gun 2",
        "special",    "homing",     "shield"};
    const int rows = (POWER_ICON_COUNT + COLUMNS - 1) / COLUMNS;
    const int barsTop = TITLE_H + rows * CELL_H + 10;
    const std::int16_t steps[] = {0, 3, 2, 1, -1, -2};
    const int bars = 2 + static_cast<int>(std::size(steps));
    Image image(std::max(COLUMNS * CELL_W + 16, BAR_W * BAR_SCALE + 140),
                barsTop + bars * BAR_ROW_H + 6, PAPER);
    drawText(image, 12, 6, "power-up icons: 13 of 24 x 18, enlarged 6x; shades 64..71 and 0", INK,
             2);
    for (int n = 0; n < POWER_ICON_COUNT; ++n) {
        const int x0 = 12 + (n % COLUMNS) * CELL_W;
        const int y0 = TITLE_H + (n / COLUMNS) * CELL_H;
        drawText(image, x0, y0 + 2, std::to_string(n) + " " + names[n], INK);
        for (int y = 0; y < ICON_HEIGHT * SCALE; ++y)
            for (int x = 0; x < ICON_WIDTH * SCALE; ++x) {
                const std::uint8_t p =
                    POWER_ICONS[n * ICON_BYTES + (y / SCALE) * ICON_WIDTH + x / SCALE];
                const bool light = ((x / 6) + (y / 6)) % 2 != 0;
                image.set(x0 + x, y0 + 10 + y, p ? p : light ? CHECK_LIGHT : CHECK_DARK);
            }
    }
    // The bar through the game's own drawIcon, into a screen of its own.
    std::vector<std::uint8_t> screen(320 * 200, PAPER);
    auto drawBar = [&](int row, const std::string& label, int lit, std::int16_t step, bool blank) {
        for (int i = POWER_SLOTS - 1; i >= 0; --i)
            drawIcon(screen.data(), INITIAL_POWER_SLOTS[i].icons[0],
                     POWER_BAR_COLUMN + POWER_SLOT_SPACING * i, POWER_BAR_ROW,
                     blank && i == lit ? 1 : 0, i == lit ? step : 0);
        const int top = barsTop + row * BAR_ROW_H;
        drawText(image, 12, top + ICON_HEIGHT * BAR_SCALE / 2 - 2, label, DIM_INK);
        for (int y = 0; y < ICON_HEIGHT * BAR_SCALE; ++y)
            for (int x = 0; x < BAR_W * BAR_SCALE; ++x)
                image.set(130 + x, top + y,
                          screen[(POWER_BAR_ROW + y / BAR_SCALE) * 320 + POWER_BAR_COLUMN +
                                 x / BAR_SCALE]);
    };
    drawBar(0, "idle bar", -1, 0, false);
    for (std::size_t k = 0; k < std::size(steps); ++k)
        drawBar(1 + static_cast<int>(k), "special lit " + std::to_string(steps[k]), SLOT_SPECIAL,
                steps[k], false);
    drawBar(bars - 1, "shield blinking", SLOT_SHIELD, 0, true);
    return image;
}

// The two fonts, drawn by font_sheets.cpp.
Image fromFontSheet(FontSheet sheet) {
    Image image(sheet.width, sheet.height, PAPER);
    image.pixels = std::move(sheet.pixels);
    return image;
}
Image drawSmallFont() {
    return fromFontSheet(drawSmallFontSheet());
}
Image drawBigFont() {
    return fromFontSheet(drawBigFontSheet());
}

struct Sheet {
    const char* name;
    Image (*draw)();
};

// One line per sheet: the file is OUTPUT_DIR/<name>.png.
constexpr Sheet SHEETS[] = {
    {"sprites", drawSpriteSheet},
    {"sprites_in_play", drawSpritesInPlay},
    {"palette", drawPaletteSheet},
    {"small_font", drawSmallFont},  // the status-line font and the status line
    {"big_font", drawBigFont},      // the big font, the credits page and the banners
    {"icons", drawIconSheet},       // the power-up icons and the bar
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: contact_sheet OUTPUT_DIR [SHEET...]\nsheets:");
        for (const Sheet& sheet : SHEETS)
            std::fprintf(stderr, " %s", sheet.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const std::string& name : wanted) {
        bool known = false;
        for (const Sheet& sheet : SHEETS)
            known = known || name == sheet.name;
        if (!known) {
            std::fprintf(stderr, "contact_sheet: no sheet named \"%s\"\n", name.c_str());
            return 2;
        }
    }
    std::uint8_t palette8[768];
    dacToRgb8(GAME_PALETTE.data(), palette8);
    for (const Sheet& sheet : SHEETS) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), sheet.name) == wanted.end())
            continue;
        const Image image = sheet.draw();
        const std::string path = std::string(argv[1]) + "/" + sheet.name + ".png";
        std::string error;
        if (!writeIndexedPng(path, image.pixels.data(), image.width, image.height, palette8,
                             error)) {
            std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
