// Converts the palette source (256 lines "index: R G B", 6-bit values) into GAME_PALETTE.
#include <cstdio>

#include "emit_table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_palette palette.txt palette.h\n");
        return 2;
    }
    std::string source = argv[1];
    std::vector<std::uint8_t> bytes(768, 0);
    // Tells a colour given as black from one that is missing, since both leave zeros in `bytes`.
    std::vector<bool> seen(256, false);
    for (const SourceLine& line : readSourceLines(source)) {
        if (line.text.empty()) continue;
        int index, r, g, b;
        char colon;
        std::istringstream in(line.text);
        if (!(in >> index >> colon >> r >> g >> b) || colon != ':')
            failAt(source, line.number, "expected \"index: R G B\"");
        std::string rest;
        if (in >> rest) failAt(source, line.number, "unexpected text after the colour");
        // Must come before `seen[index]`, which does no range check of its own.
        if (index < 0 || index > 255) failAt(source, line.number, "index outside 0..255");
        if (seen[index]) failAt(source, line.number, "colour given twice");
        // Checked while still int, because the cast to a byte would wrap 256 to 0.
        for (int v : {r, g, b})
            if (v < 0 || v > 63) failAt(source, line.number, "intensity outside 0..63");
        seen[index] = true;
        // The index sets the place, so the lines may come in any order; colour 10 fills bytes
        // 30..32.
        bytes[index * 3] = static_cast<std::uint8_t>(r);
        bytes[index * 3 + 1] = static_cast<std::uint8_t>(g);
        bytes[index * 3 + 2] = static_cast<std::uint8_t>(b);
    }
    for (int i = 0; i < 256; ++i)
        if (!seen[i]) failAt(source, 0, "colour " + std::to_string(i) + " is missing");
    writeByteTable(argv[2], "GAME_PALETTE", bytes, "the 256-colour palette, 6-bit R, G, B");
    return 0;
}
