// Converts the power-up icon source (13 blocks "icon N" of 18 rows of 24 characters, '.' for
// colour 0 and '0'..'7' for the bar's shades 64..71) into POWER_ICONS, 13 x 432 bytes.
#include <cstdio>

#include "emit_table.h"

namespace {

constexpr int ICONS = 13;
constexpr int WIDTH = 24;
constexpr int HEIGHT = 18;
constexpr int FIRST_SHADE = 64;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons power_icons.txt power_icons.h\n");
        return 2;
    }
    std::string source = argv[1];
    std::vector<std::uint8_t> bytes;
    // `icon` is the block opened last and `rows` the number of its rows read. Starting at -1 with
    // a full count lets "icon 0" pass the same checks as the later blocks.
    int icon = -1;
    int rows = HEIGHT;
    int lastLine = 0;
    for (const SourceLine& line : readSourceLines(source)) {
        // Set before blank lines are skipped, so the final check reports the end of the source.
        lastLine = line.number;
        if (line.text.empty()) continue;
        if (line.text.rfind("icon", 0) == 0) {
            if (rows != HEIGHT) failAt(source, line.number, "the icon before has too few rows");
            std::istringstream in(line.text.substr(4));
            int number;
            std::string rest;
            // Reading `rest` has to fail; if it succeeds, there is text after the number.
            if (!(in >> number) || (in >> rest)) failAt(source, line.number, "expected \"icon N\"");
            // Pixels are appended as they are read, so an icon's place in the table depends on
            // this order. The check also catches repeated and skipped numbers.
            if (number != icon + 1) failAt(source, line.number, "icons must be numbered in order");
            if (number >= ICONS) failAt(source, line.number, "more than 13 icons");
            icon = number;
            rows = 0;
            continue;
        }
        if (icon < 0) failAt(source, line.number, "pixels before the first \"icon N\"");
        if (rows == HEIGHT) failAt(source, line.number, "an icon has 18 rows");
        if (static_cast<int>(line.text.size()) != WIDTH)
            failAt(source, line.number, "a row has 24 pixels");
        for (char c : line.text) {
            if (c == '.') {
                bytes.push_back(0);
            } else if (c >= '0' && c <= '7') {
                // '3' becomes 64 + 3 = 67.
                bytes.push_back(static_cast<std::uint8_t>(FIRST_SHADE + (c - '0')));
            } else {
                failAt(source, line.number, "a pixel is '.' or a shade 0..7");
            }
        }
        ++rows;
    }
    // No later "icon" line checks the last block, so its row count is tested here. An empty source
    // fails too, with `icon` still at -1.
    if (icon != ICONS - 1 || rows != HEIGHT) failAt(source, lastLine, "expected 13 whole icons");
    writeByteTable(argv[2], "POWER_ICONS", bytes,
                   "the 13 power-up icons, 24 x 18 palette indices each, row-major");
    return 0;
}
