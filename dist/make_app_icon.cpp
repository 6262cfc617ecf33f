// Draws the desktop icon from the game's own art: the player's ship (sprite frame 1) on a 32-pixel
// square, transparent where the sprite is. `make_app_icon SIZE OUT.png` enlarges it by the
// largest whole multiple that fits, with hard pixel edges, centred on a SIZE-pixel square (48:
// the 32-pixel art with a transparent border); `make_app_icon svg OUT.svg` draws it scalable,
// one square per pixel, crisp at any size.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "generated/palette.h"
#include "generated/sprite_bank.h"

namespace {

// The program checks the requested size, paints the enlarged ship into an RGBA buffer in memory
// and hands the finished buffer to the PNG writer. It exits with 2 for bad arguments, 1 if the
// file cannot be written and 0 on success.
constexpr int FRAME = 1;
constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;

// The buffer must hold size * size pixels of four bytes, rows from the top without padding.
bool writeRgbaPng(const std::string& path, const std::vector<std::uint8_t>& rgba, int size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // On an error libpng jumps back to here, so this must come before the calls that write. The
    // branch frees both structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < size; ++row)
        png_write_row(
            png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(row) * size * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only now, so a failed close counts as a failed write.
    return std::fclose(file) == 0;
}

// The colour of the icon's pixel (x, y) of its 32 x 32 square, or false where it is transparent.
bool iconPixel(int x, int y, std::uint8_t rgb[3]) {
    int top = (WIDTH - HEIGHT) / 2;
    if (y < top || y >= top + HEIGHT) return false;
    std::uint8_t index = SPRITE_BANK[FRAME * WIDTH * HEIGHT + (y - top) * WIDTH + x];
    if (index == 0) return false;  // transparent, as in the game
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<std::uint8_t>((GAME_PALETTE[index * 3 + c] * 255 + 31) / 63);
    return true;
}

bool writePng(const std::string& path, int size) {
    int scale = size / WIDTH;
    int offset = (size - WIDTH * scale) / 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < WIDTH * scale; ++y) {
        for (int x = 0; x < WIDTH * scale; ++x) {
            std::uint8_t* pixel =
                &rgba[(static_cast<std::size_t>(offset + y) * size + offset + x) * 4];
            if (iconPixel(x / scale, y / scale, pixel)) pixel[3] = 255;
        }
    }
    return writeRgbaPng(path, rgba, size);
}

bool writeSvg(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << WIDTH << "\" height=\"" << WIDTH
        << "\" viewBox=\"0 0 " << WIDTH << " " << WIDTH << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < WIDTH; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            std::uint8_t rgb[3];
            if (!iconPixel(x, y, rgb)) continue;
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
            out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"1\" height=\"1\" fill=\""
                << fill << "\"/>\n";
        }
    }
    out << "</svg>\n";
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_app_icon SIZE|svg OUTPUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    bool written;
    if (kind == "svg") {
        written = writeSvg(argv[2]);
    } else {
        int size = std::atoi(argv[1]);
        if (size < WIDTH || size > 1024) {
            std::fprintf(stderr, "make_app_icon: the size must be from %d to 1024\n", WIDTH);
            return 2;
        }
        written = writePng(argv[2], size);
    }
    if (!written) {
        std::fprintf(stderr, "make_app_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
