// Draws the desktop icon from the game's own art: the player's ship (sprite frame 1) centred on
// a square, enlarged by whole multiples with hard pixel edges, transparent where the sprite is.
#include <png.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_app_icon SIZE OUTPUT.png\n");
        return 2;
    }
    // Text that is not a number gives 0, which the scale test below refuses.
    int size = std::atoi(argv[1]);
    int scale = size / WIDTH;
    if (scale < 1 || size % WIDTH != 0) {
        std::fprintf(stderr, "make_app_icon: the size must be a multiple of %d\n", WIDTH);
        return 2;
    }
    // Zero in all four bytes is a transparent pixel, so only the ship's pixels need writing.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    // The square's side is WIDTH * scale, so only the height needs centring. At size 256 the scale
    // is 8 and the ship starts at row 32.
    int top = (WIDTH - HEIGHT) / 2 * scale;
    for (int y = 0; y < HEIGHT * scale; ++y) {
        for (int x = 0; x < WIDTH * scale; ++x) {
            // Integer division repeats each source pixel scale times in both directions.
            std::uint8_t index =
                SPRITE_BANK[FRAME * WIDTH * HEIGHT + (y / scale) * WIDTH + x / scale];
            if (index == 0) continue;  // transparent, as in the game
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(top + y) * size + x) * 4];
            // Stretches 0..63 to 0..255, with 31 added to round to the nearest: 63 becomes 255 and
            // 32 becomes 130.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>((GAME_PALETTE[index * 3 + c] * 255 + 31) / 63);
            pixel[3] = 255;
        }
    }
    if (!writeRgbaPng(argv[2], rgba, size)) {
        std::fprintf(stderr, "make_app_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
