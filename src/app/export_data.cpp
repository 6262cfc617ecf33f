#include "app/export_data.h"

#include <cstdint>
#include <fstream>

#include "generated/power_icons.h"
#include "screens/big_text.h"
#include "screens/status_line.h"
#include "video/palette.h"

namespace {

bool writeBytes(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    if (!out.good()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writePalette(const std::string& path, std::string& error) {
    return writeBytes(path, GAME_PALETTE.data(), GAME_PALETTE.size(), error);
}

bool writeIcons(const std::string& path, std::string& error) {
    return writeBytes(path, POWER_ICONS.data(), POWER_ICONS.size(), error);
}

bool writeSmallFont(const std::string& path, std::string& error) {
    return writeBytes(path, SmallFont.data(), SmallFont.size(), error);
}

bool writeBigFont(const std::string& path, std::string& error) {
    return writeBytes(path, BigFont.data(), BigFont.size(), error);
}

// The status label, then credits 1..8, game over, get ready and lives, one a line.
bool writeTexts(const std::string& path, std::string& error) {
    std::string text(STATUS_LABEL.begin(), STATUS_LABEL.end());
    text += '\n';
    auto addLine = [&](const BigTextLine& line) {
        text.append(line.begin(), line.end());
        text += '\n';
    };
    for (const BigTextLine& line : CREDITS_LINES) addLine(line);
    addLine(GAME_OVER_LINE);
    addLine(GET_READY_LINE);
    addLine(LIVES_LINE);
    return writeBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                      error);
}

struct ExportFile {
    const char* name;
    bool (*write)(const std::string& path, std::string& error);
};

// One line per exported file, in the order they are written.
constexpr ExportFile EXPORTS[] = {
    {"palette.bin", writePalette},
    {"icons.bin", writeIcons},
    {"smallfont.bin", writeSmallFont},
    {"bigfont.bin", writeBigFont},
    {"texts.txt", writeTexts},
};

}  // namespace

bool exportData(const std::string& directory, std::string& error) {
    for (const ExportFile& file : EXPORTS)
        if (!file.write(directory + "/" + file.name, error)) return false;
    return true;
}
