/*
 * Encodes 8-bit indexed pictures with libpng into an OutputFile. The write functions open the
 * output, encode, then commit; the encoders return nothing, so a failure travels as the output's
 * fault until the commit reports it. Inside the encoder, a fault in a write callback jumps back to
 * the setjmp in encodeIndexedPng, which frees libpng's structures.
 */
#include "app/png_writer.h"

#include <png.h>

#include <cerrno>

#include "app/output_file.h"

namespace {

// libpng writes through the output, so that every byte is checked as any other output's.
void writeToOutput(png_structp png, png_bytep data, png_size_t size) {
    auto& out = *static_cast<OutputFile*>(png_get_io_ptr(png));
    writeOutput(out, data, size);
    // png_error does not return: it ends in stopEncoding's jump, so no further rows are encoded
    // after a fault.
    if (out.fault != 0) png_error(png, "write failed");
}

// Passed because a null flush function would make libpng use its default one, which takes the io
// pointer for a FILE*.
void flushNothing(png_structp) {}

// libpng's faults end the encoding quietly: the output's fault says what went wrong.
[[noreturn]] void stopEncoding(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

void encodeIndexedPng(OutputFile& out, const std::uint8_t* pixels, int width, int height,
                      const std::uint8_t* palette8) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopEncoding, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The null tests come first, as png_jmpbuf needs a live png. setjmp gives 0 when called and 1
    // when stopEncoding jumps back here; png and info are not changed in between, so they are
    // still valid to free.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        failOutput(out, ENOMEM);  // a write fault was kept first; otherwise libpng ran short
        return;
    }
    png_set_write_fn(png, &out, writeToOutput, flushNothing);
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
    // Widened to size_t before multiplying, so that the offset of a late row in a large picture
    // cannot overflow int.
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(row) * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

bool writeIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     const std::uint8_t* palette8, std::string& error) {
    OutputFile out;
    if (!openOutput(out, path, error)) return false;
    encodeIndexedPng(out, pixels, width, height, palette8);
    return commitOutput(out, error);
}

void encodeScreenshot(OutputFile& out, const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    std::uint8_t palette8[768];
    dacToRgb8(dac, palette8);
    encodeIndexedPng(out, videoMemory, SCREEN_WIDTH, SCREEN_HEIGHT, palette8);
}

bool writeScreenshot(const std::string& path, const std::uint8_t* videoMemory,
                     const std::uint8_t* dac, std::string& error) {
    OutputFile out;
    if (!openOutput(out, path, error)) return false;
    encodeScreenshot(out, videoMemory, dac);
    return commitOutput(out, error);
}
