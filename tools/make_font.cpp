// Converts a font source into its table. The source opens with "font NAME WIDTH HEIGHT bits|bytes"
// and then gives the 59 glyphs of the character codes 32..90 in code order, each as a line
// "glyph CODE" followed by HEIGHT rows of WIDTH characters, 'X' for ink and '.' for clear.
// "bits" packs a row of 8 pixels into one byte, leftmost pixel in bit 7; "bytes" gives every
// pixel a byte of its own, 1 for ink and 0 for clear. The glyph of the space must be clear.
#include <cstdio>

#include "emit_table.h"

namespace {

constexpr int FIRST_CODE = 32;
constexpr int LAST_CODE = 90;

struct FontHeader {
    std::string name;
    int width = 0;
    int height = 0;
    bool packed = false;
};

FontHeader readHeader(const std::string& source, const SourceLine& line) {
    FontHeader header;
    std::istringstream in(line.text);
    std::string word, layout, rest;
    if (!(in >> word >> header.name >> header.width >> header.height >> layout) || word != "font")
        failAt(source, line.number, "expected \"font NAME WIDTH HEIGHT bits|bytes\"");
    if (in >> rest) failAt(source, line.number, "unexpected text after the layout");
    if (layout != "bits" && layout != "bytes")
        failAt(source, line.number, "the layout must be \"bits\" or \"bytes\"");
    header.packed = layout == "bits";
    if (header.packed && header.width != 8)
        failAt(source, line.number, "a \"bits\" font is 8 pixels wide");
    if (header.width < 1 || header.width > 64 || header.height < 1 || header.height > 64)
        failAt(source, line.number, "glyph size outside 1..64");
    return header;
}

int readGlyphCode(const std::string& source, const SourceLine& line) {
    std::istringstream in(line.text);
    std::string word, rest;
    int code = 0;
    if (!(in >> word >> code) || word != "glyph")
        failAt(source, line.number, "expected \"glyph CODE\"");
    if (in >> rest) failAt(source, line.number, "unexpected text after the code");
    return code;
}

// Appends one row of pixels to the table in the font's layout.
void appendRow(const std::string& source, const SourceLine& line, const FontHeader& header,
               std::vector<std::uint8_t>& bytes) {
    if (static_cast<int>(line.text.size()) != header.width)
        failAt(source, line.number, "a glyph row has " + std::to_string(header.width) + " pixels");
    std::uint8_t packed = 0;
    for (int x = 0; x < header.width; ++x) {
        char pixel = line.text[static_cast<std::size_t>(x)];
        if (pixel != 'X' && pixel != '.')
            failAt(source, line.number, "pixels are 'X' (ink) or '.' (clear)");
        bool ink = pixel == 'X';
        if (header.packed) {
            if (ink) packed = static_cast<std::uint8_t>(packed | (0x80 >> x));
        } else {
            bytes.push_back(ink ? 1 : 0);
        }
    }
    if (header.packed) bytes.push_back(packed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_font font.txt font.h\n");
        return 2;
    }
    std::string source = argv[1];
    std::vector<SourceLine> lines;
    for (const SourceLine& line : readSourceLines(source))
        if (!line.text.empty()) lines.push_back(line);
    if (lines.empty()) failAt(source, 0, "the font is empty");

    FontHeader header = readHeader(source, lines[0]);
    std::vector<std::uint8_t> bytes;
    std::size_t next = 1;
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        if (next >= lines.size())
            failAt(source, lines.back().number, "glyph " + std::to_string(code) + " is missing");
        const SourceLine& title = lines[next++];
        if (readGlyphCode(source, title) != code)
            failAt(source, title.number, "expected glyph " + std::to_string(code) + " here");
        for (int y = 0; y < header.height; ++y) {
            if (next >= lines.size() || lines[next].text.rfind("glyph", 0) == 0)
                failAt(source, title.number,
                       "the glyph has fewer than " + std::to_string(header.height) + " rows");
            appendRow(source, lines[next++], header, bytes);
        }
        if (code == FIRST_CODE)
            for (std::uint8_t byte : bytes)
                if (byte != 0) failAt(source, title.number, "the space must be clear");
    }
    if (next < lines.size()) failAt(source, lines[next].number, "text after the last glyph");

    writeByteTable(argv[2], header.name, bytes,
                   std::to_string(LAST_CODE - FIRST_CODE + 1) + " glyphs of " +
                       std::to_string(header.width) + " x " + std::to_string(header.height) +
                       " for the codes 32..90, from " + source.substr(source.rfind('/') + 1));
    return 0;
}
