// The PNG writer of a build without libpng (the WebAssembly one): every PNG file is refused,
// saying why. The command line refuses screenshots and data exports before anything runs.
#include <cerrno>

#include "app/output_file.h"
#include "app/png_writer.h"
#include "host/printable_text.h"

void encodeIndexedPng(OutputFile& out, const std::uint8_t*, int, int, const std::uint8_t*) {
    failOutput(out, ENOTSUP);
}

void encodeScreenshot(OutputFile& out, const std::uint8_t*, const std::uint8_t*) {
    failOutput(out, ENOTSUP);
}

bool writeIndexedPng(const std::string& path, const std::uint8_t*, int, int, const std::uint8_t*,
                     std::string& error) {
    error = "cannot write " + printablePath(path) + ": PNG files need the native build";
    return false;
}

bool writeScreenshot(const std::string& path, const std::uint8_t*, const std::uint8_t*,
                     std::string& error) {
    return writeIndexedPng(path, nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, nullptr, error);
}
