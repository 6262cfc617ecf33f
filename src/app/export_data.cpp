#include "app/export_data.h"

#include <cstdint>
#include <fstream>

#include "generated/power_icons.h"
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

struct ExportFile {
    const char* name;
    bool (*write)(const std::string& path, std::string& error);
};

// One line per exported file, in the order they are written.
constexpr ExportFile EXPORTS[] = {
    {"palette.bin", writePalette},
    {"icons.bin", writeIcons},
};

}  // namespace

bool exportData(const std::string& directory, std::string& error) {
    for (const ExportFile& file : EXPORTS)
        if (!file.write(directory + "/" + file.name, error)) return false;
    return true;
}
