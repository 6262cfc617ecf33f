#include "app/export_data.h"

#include <array>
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

void writePalette(OutputFile& out) {
    writeOutput(out, GAME_PALETTE.data(), GAME_PALETTE.size());
}

void writeSprites(OutputFile& out) {
    writeOutput(out, spriteBank(), SPRITE_FRAMES * SPRITE_BYTES);
}

// The 80 frames as a 10 x 8 grid, frame f at column f mod 10, row f div 10, keeping every
// pixel's palette index.
void writeSpriteSheet(OutputFile& out) {
    constexpr int COLUMNS = 10;
    constexpr int WIDTH = COLUMNS * SPRITE_WIDTH;
    constexpr int HEIGHT = SPRITE_FRAMES / COLUMNS * SPRITE_HEIGHT;
    std::vector<std::uint8_t> sheet(WIDTH * HEIGHT);
    for (int f = 0; f < SPRITE_FRAMES; ++f)
        for (int row = 0; row < SPRITE_HEIGHT; ++row)
            for (int column = 0; column < SPRITE_WIDTH; ++column)
                sheet[((f / COLUMNS) * SPRITE_HEIGHT + row) * WIDTH + (f % COLUMNS) * SPRITE_WIDTH +
                      column] = spriteBank()[f * SPRITE_BYTES + row * SPRITE_WIDTH + column];
    std::uint8_t palette8[768];
    dacToRgb8(GAME_PALETTE.data(), palette8);
    encodeIndexedPng(out, sheet.data(), WIDTH, HEIGHT, palette8);
}

// One line "left top spanX spanY" per frame, as start-up computes them.
void writeBoxes(OutputFile& out) {
    SpriteBoxes boxes;
    computeSpriteBoxes(boxes, spriteBank());
    std::string text;
    for (const SpriteBox& box : boxes)
        text += std::to_string(box.left) + ' ' + std::to_string(box.top) + ' ' +
                std::to_string(box.spanX) + ' ' + std::to_string(box.spanY) + '\n';
    writeOutput(out, text);
}

void writeIcons(OutputFile& out) {
    writeOutput(out, POWER_ICONS.data(), POWER_ICONS.size());
}

void writePaths(OutputFile& out) {
    writeOutput(out, pathPointBytes(), PATH_POINT_COUNT * PATH_POINT_SIZE);
}

void writeWaves(OutputFile& out) {
    writeOutput(out, waveScript(), waveScriptSize());
}

void writeSmallFont(OutputFile& out) {
    writeOutput(out, SmallFont.data(), SmallFont.size());
}

void writeBigFont(OutputFile& out) {
    writeOutput(out, BigFont.data(), BigFont.size());
}

// The status label, then credits 1..8, game over, get ready and lives, one a line.
void writeTexts(OutputFile& out) {
    std::string text(STATUS_LABEL.begin(), STATUS_LABEL.end());
    text += '\n';
    auto addLine = [&](const BigTextLine& line) {
        text.append(line.begin(), line.end());
        text += '\n';
    };
    for (const BigTextLine& line : CREDITS_LINES)
        addLine(line);
    addLine(GAME_OVER_LINE);
    addLine(GET_READY_LINE);
    addLine(LIVES_LINE);
    writeOutput(out, text);
}

// The song's module exactly as the program hands it to the player.
void writeMusic(OutputFile& out) {
    writeOutput(out, embeddedModule(), embeddedModuleSize());
}

struct ExportFile {
    const char* name;
    void (*write)(OutputFile& out);
};

// One line per exported file, in the order they are written.
constexpr ExportFile EXPORTS[] = {
    {"palette.bin", writePalette}, {"sprites.bin", writeSprites}, {"sprites.png", writeSpriteSheet},
    {"boxes.txt", writeBoxes},     {"icons.bin", writeIcons},     {"smallfont.bin", writeSmallFont},
    {"bigfont.bin", writeBigFont}, {"texts.txt", writeTexts},     {"paths.bin", writePaths},
    {"waves.bin", writeWaves},     {"music.sad", writeMusic},
};

}  // namespace

bool exportData(const std::string& directory, std::vector<std::string>& errors) {
    // A folder that is not there yet is made, with its parents, as `mkdir -p` would.
    std::error_code fault;
    std::filesystem::create_directories(directory, fault);
    if (fault) {
        errors.push_back("cannot make the folder " + printablePath(directory) + ": " +
                         faultReason(fault.value()));
        return false;
    }
    // Every file is written beside its name, and they are moved into place together once all
    // are whole: a failed export leaves the folder as it was, with no mix of new and old files.
    std::array<OutputFile, std::size(EXPORTS)> files;
    std::vector<OutputFile*> written;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string error;
        if (!openOutput(files[i], directory + "/" + EXPORTS[i].name, error)) {
            errors.push_back(error);
            return false;  // the files opened so far are discarded with `files`
        }
        EXPORTS[i].write(files[i]);
        written.push_back(&files[i]);
    }
    return commitOutputs(written, errors);
}
