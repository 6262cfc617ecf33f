// Converts the sprite art sources into SPRITE_BANK: 80 frames of 32 x 24 palette indices.
//
// Each source holds one frame set. A legend line "X = 77" maps the pixel character X to a palette
// index (0 is transparent); "frame N" starts frame N, followed by 24 rows of 32 characters. Every
// frame 1..79 must appear exactly once across the sources; frame 0 is the empty frame and is
// never drawn.
#include <array>
#include <cctype>
#include <cstdio>

#include "emit_table.h"

namespace {

constexpr int FRAMES = 80;
constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;

// A `number` of -1 means that no frame is open; `rows` is also the index of the next row to fill.
struct FrameInProgress {
    int number = -1;
    int rows = 0;
    int startLine = 0;
};

// The legend is local, so a character may stand for different indices in two sources. `bank` and
// `seen` are shared by all sources, which is how a frame given in two of them is caught.
void readSource(const std::string& source, std::vector<std::uint8_t>& bank,
                std::vector<bool>& seen) {
    std::array<int, 256> legend;
    // 0 is a valid index, so -1 marks a character without a legend entry.
    legend.fill(-1);
    FrameInProgress frame;
    for (const SourceLine& line : readSourceLines(source)) {
        const std::string& text = line.text;
        if (text.empty()) {
            // Blank lines may stand between "frame N" and its first row, but not after that until
            // the frame is full.
            if (frame.number >= 0 && frame.rows > 0)
                failAt(source, line.number, "blank line inside a frame");
            continue;
        }
        // An open frame takes the line before any keyword is looked for, so a row that happens to
        // begin with "frame" is still pixels.
        if (frame.number >= 0) {
            if (text.size() != WIDTH)
                failAt(source, line.number,
                       "a row holds " + std::to_string(text.size()) + " pixels, not 32");
            for (int column = 0; column < WIDTH; ++column) {
                // Plain char may be signed; without the cast a character above 127 would give a
                // negative index.
                const int index = legend[static_cast<unsigned char>(text[column])];
                if (index < 0)
                    failAt(source, line.number,
                           std::string("pixel '") + text[column] + "' is not in the legend");
                // Frame 2, row 3, column 5 goes to 2 * 768 + 3 * 32 + 5 = 1637.
                bank[frame.number * WIDTH * HEIGHT + frame.rows * WIDTH + column] =
                    static_cast<std::uint8_t>(index);
            }
            // The 24th row closes the frame, so the next line is read as a legend entry or a new
            // frame.
            if (++frame.rows == HEIGHT) frame.number = -1;
            continue;
        }
        std::istringstream in(text);
        std::string word;
        in >> word;
        if (word == "frame") {
            int number;
            std::string rest;
            if (!(in >> number) || (in >> rest))
                failAt(source, line.number, "expected \"frame N\"");
            if (number == 0) failAt(source, line.number, "frame 0 is the empty frame");
            if (number < 1 || number >= FRAMES) failAt(source, line.number, "frame outside 1..79");
            if (seen[number]) failAt(source, line.number, "frame given twice");
            // Marked on opening, before any rows are read; a frame left short is caught by the row
            // checks or at the end of the source.
            seen[number] = true;
            frame = {number, 0, line.number};
            continue;
        }
        std::string equals;
        int index;
        std::string rest;
        // The blanks around '=' are required: "X=77" is read as one word of four characters and
        // refused.
        if (word.size() != 1 || !(in >> equals >> index) || equals != "=" || (in >> rest))
            failAt(source, line.number, "expected \"X = index\" or \"frame N\"");
        if (std::isspace(static_cast<unsigned char>(word[0])))
            failAt(source, line.number, "a blank cannot be a pixel");
        if (index < 0 || index > 255) failAt(source, line.number, "index outside 0..255");
        if (legend[static_cast<unsigned char>(word[0])] >= 0)
            failAt(source, line.number, "character given twice in the legend");
        // Rows are converted as they are read, so an entry serves only the frames after it.
        legend[static_cast<unsigned char>(word[0])] = index;
    }
    // A source that ends inside a frame has no further line to trip the checks above.
    if (frame.number >= 0)
        failAt(source, frame.startLine,
               "frame " + std::to_string(frame.number) + " has " + std::to_string(frame.rows) +
                   " rows, not 24");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_sprites frames.txt... sprite_bank.h\n");
        return 2;
    }
    // The zero fill is what frame 0 keeps, as no source may define it.
    std::vector<std::uint8_t> bank(FRAMES * WIDTH * HEIGHT, 0);
    std::vector<bool> seen(FRAMES, false);
    for (int i = 1; i < argc - 1; ++i)
        readSource(argv[i], bank, seen);
    for (int f = 1; f < FRAMES; ++f)
        if (!seen[f]) failAt(argv[1], 0, "frame " + std::to_string(f) + " is missing");
    writeByteTable(argv[argc - 1], "SPRITE_BANK", bank,
                   "the sprite bank, 80 frames of 32 x 24 palette indices");
    return 0;
}
