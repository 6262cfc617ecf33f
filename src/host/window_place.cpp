/*
 * Saves and restores the window's placement through one text format shared by the reader and the
 * writer, so the two can't drift apart.
 */
#include "host/window_place.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Serves both fprintf and sscanf, so each %d must pair with an int; sscanf also matches the fixed
// words, so rewording the heading makes existing files unreadable.
constexpr const char* FORMAT =
    "# The Quorven window as it was left, written at exit.\n"
    "x = %d\ny = %d\nwidth = %d\nheight = %d\nfullscreen = %d\nscale = %d\n";

}  // namespace

bool readWindowPlace(const std::string& path, WindowPlace& place) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    char text[512];
    std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    WindowPlace read;
    int fullscreen = 0;
    bool ok = std::sscanf(text, FORMAT, &read.x, &read.y, &read.width, &read.height, &fullscreen,
                          &read.scale) == 6;
    if (!ok || read.width <= 0 || read.height <= 0) return false;
    read.fullscreen = fullscreen != 0;
    // Assigned only once all six numbers have parsed and the size is positive, so a failed read
    // leaves the caller's value alone.
    place = read;
    return true;
}

bool writeWindowPlace(const std::string& path, const WindowPlace& place) {
    std::error_code error;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return false;
    bool ok = std::fprintf(file, FORMAT, place.x, place.y, place.width, place.height,
                           place.fullscreen ? 1 : 0, place.scale) > 0;
    // fclose writes out buffered text, so a full disk may show only here; calling it first closes
    // the file even after a failed print.
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
