#include "app/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

void dacToRgb8(const std::uint8_t* dac, std::uint8_t* palette8) {
    for (int i = 0; i < 768; ++i)
        palette8[i] = static_cast<std::uint8_t>(((dac[i] & 63) * 255 + 31) / 63);
}

bool writeIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     const std::uint8_t* palette8, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file);
    // Fixed settings so that the same picture always gives the same bytes.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {palette8[i * 3], palette8[i * 3 + 1], palette8[i * 3 + 2]};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(row) * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeScreenshot(const std::string& path, const std::uint8_t* videoMemory,
                     const std::uint8_t* dac, std::string& error) {
    std::uint8_t palette8[768];
    dacToRgb8(dac, palette8);
    return writeIndexedPng(path, videoMemory, 320, 200, palette8, error);
}
