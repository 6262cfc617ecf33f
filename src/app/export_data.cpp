/*
 * Writes the game's built-in data out as separate files in one folder. exportData makes the folder
 * and then walks a table that pairs each file name with its writer. A writer passes on a built-in
 * table as it is, or first builds text or a picture in memory; the bytes then go through
 * writeBytes, or through writeIndexedPng for the sprite sheet. The first failure ends the run, and
 * its message travels back through the shared error string.
 */
#include "app/export_data.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/output_file.h"
#include "app/png_writer.h"
#include "generated/power_icons.h"
#include "host/printable_text.h"
#include "music/embedded_module.h"
#include "screens/big_text.h"
#include "screens/status_line.h"
#include "video/palette.h"
#include "video/sprites.h"
#include "world/paths.h"
#include "world/waves.h"

namespace {

// The one way out for everything but the sprite sheet. Success is reported only when commitOutput
// succeeds, so a caller must not take an opened file for a written one.
bool writeBytes(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                std::string& error) {
    OutputFile out;
    if (!openOutput(out, path, error)) return false;
    writeOutput(out, bytes, size);
    return commitOutput(out, error);
}

// The values go out as stored, not widened to eight bits; the sprite sheet is where dacToRgb8 is
// applied.
bool writePalette(const std::string& path, std::string& error) {
    return writeBytes(path, GAME_PALETTE.data(), GAME_PALETTE.size(), error);
}

// Frames follow each other without a header, so frame f starts at byte f * SPRITE_BYTES.
bool writeSprites(const std::string& path, std::string& error) {
    return writeBytes(path, spriteBank(), SPRITE_FRAMES * SPRITE_BYTES, error);
}

// The 80 frames as a 10 x 8 grid, frame f at column f mod 10, row f div 10, keeping every
// pixel's palette index.
bool writeSpriteSheet(const std::string& path, std::string& error) {
    constexpr int COLUMNS = 10;
    constexpr int WIDTH = COLUMNS * SPRITE_WIDTH;
    // COLUMNS must divide SPRITE_FRAMES exactly. Otherwise the division drops the last, partly
    // filled row of the grid and the loops below write past the end of the sheet.
    constexpr int HEIGHT = SPRITE_FRAMES / COLUMNS * SPRITE_HEIGHT;
    std::vector<std::uint8_t> sheet(WIDTH * HEIGHT);
    // Frame 23, for example, goes to grid column 3, row 2: its top left pixel is at x = 3 *
    // SPRITE_WIDTH, y = 2 * SPRITE_HEIGHT.
    for (int f = 0; f < SPRITE_FRAMES; ++f)
        for (int row = 0; row < SPRITE_HEIGHT; ++row)
            for (int column = 0; column < SPRITE_WIDTH; ++column)
                sheet[((f / COLUMNS) * SPRITE_HEIGHT + row) * WIDTH + (f % COLUMNS) * SPRITE_WIDTH +
                      column] = spriteBank()[f * SPRITE_BYTES + row * SPRITE_WIDTH + column];
    // 256 colours of three bytes each.
    std::uint8_t palette8[768];
    dacToRgb8(GAME_PALETTE.data(), palette8);
    return writeIndexedPng(path, sheet.data(), WIDTH, HEIGHT, palette8, error);
}

// One line "left top spanX spanY" per frame, as start-up computes them.
bool writeBoxes(const std::string& path, std::string& error) {
    SpriteBoxes boxes;
    // Worked out afresh from the sprite bank, so the export needs no running game.
    computeSpriteBoxes(boxes, spriteBank());
    std::string text;
    for (const SpriteBox& box : boxes)
        text += std::to_string(box.left) + ' ' + std::to_string(box.top) + ' ' +
                std::to_string(box.spanX) + ' ' + std::to_string(box.spanY) + '\n';
    return writeBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

bool writeIcons(const std::string& path, std::string& error) {
    return writeBytes(path, POWER_ICONS.data(), POWER_ICONS.size(), error);
}

// The size comes from the point count and the point size, so both must match the table that
// pathPointBytes returns.
bool writePaths(const std::string& path, std::string& error) {
    return writeBytes(path, pathPointBytes(), PATH_POINT_COUNT * PATH_POINT_SIZE, error);
}

bool writeWaves(const std::string& path, std::string& error) {
    return writeBytes(path, waveScript(), waveScriptSize(), error);
}

bool writeSmallFont(const std::string& path, std::string& error) {
    return writeBytes(path, SmallFont.data(), SmallFont.size(), error);
}

bool writeBigFont(const std::string& path, std::string& error) {
    return writeBytes(path, BigFont.data(), BigFont.size(), error);
}

// The status label, then credits 1..8, game over, get ready and lives, one a line.
bool writeTexts(const std::string& path, std::string& error) {
    // Copied by its bounds and not as a C string, so any padding stays in the output. addLine does
    // the same.
    std::string text(STATUS_LABEL.begin(), STATUS_LABEL.end());
    text += '\n';
    auto addLine = [&](const BigTextLine& line) {
        text.append(line.begin(), line.end());
        text += '\n';
    };
    // A reader can tell the lines apart only by their position, so a new text belongs at the end.
    for (const BigTextLine& line : CREDITS_LINES)
        addLine(line);
    addLine(GAME_OVER_LINE);
    addLine(GET_READY_LINE);
    addLine(LIVES_LINE);
    return writeBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

// The song's module exactly as the program hands it to the player.
bool writeMusic(const std::string& path, std::string& error) {
    return writeBytes(path, embeddedModule(), embeddedModuleSize(), error);
}

// All writers share this signature so that one loop can run them. A new export needs a writer and
// a row in the table, and a writer that returns false should leave its reason in error.
struct ExportFile {
    const char* name;
    bool (*write)(const std::string& path, std::string& error);
};

// One line per exported file, in the order they are written.
constexpr ExportFile EXPORTS[] = {
    {"palette.bin", writePalette}, {"sprites.bin", writeSprites}, {"sprites.png", writeSpriteSheet},
    {"boxes.txt", writeBoxes},     {"icons.bin", writeIcons},     {"smallfont.bin", writeSmallFont},
    {"bigfont.bin", writeBigFont}, {"texts.txt", writeTexts},     {"paths.bin", writePaths},
    {"waves.bin", writeWaves},     {"music.sad", writeMusic},
};

}  // namespace

bool exportData(const std::string& directory, std::string& error) {
    // A folder that is not there yet is made, with its parents, as `mkdir -p` would.
    std::error_code fault;
    // The call returns false for a folder that already exists, so the error code is tested and not
    // the result.
    std::filesystem::create_directories(directory, fault);
    if (fault) {
        error = "cannot make the folder " + printablePath(directory) + ": " + fault.message();
        return false;
    }
    // Files written before a failure stay in the folder.
    for (const ExportFile& file : EXPORTS)
        if (!file.write(directory + "/" + file.name, error)) return false;
    return true;
}
