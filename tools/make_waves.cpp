// Converts the wave script source (src/data/waves.txt) into the binary WaveScript: for each wave
// a record of marker 1, mode, scroll start, scroll end and scroll step (16.16 fixed point),
// count and one 16-byte entry per enemy, all little-endian; then the end marker FFFFh.
#include <cctype>
#include <cstdio>

#include "emit_table.h"
#include "path_rule.h"

namespace {

// Frame sets and classes count from 0, so readEntry accepts at most 4 and 11, whereas MAX_MODE is
// itself an accepted mode.
constexpr int FRAME_SETS = 5;
constexpr int ENEMY_CLASS_COUNT = 12;
// The message in readScript spells this limit out as text, so the two change together.
constexpr int MAX_ENEMIES = 30;
constexpr int WAVE_COUNT = 11;
constexpr int MAX_MODE = 2;
// Shares the 16-bit class field with the class number: numbers up to 11 never reach bit 15, so
// class 3 with a capsule is stored as 8003h.
constexpr std::uint16_t DROPS_CAPSULE = 0x8000;
constexpr std::int64_t FIXED_ONE = 0x10000;

// One enemy as eight 16-bit fields, held in ints so that both 0..65535 and -32768..32767 fit until
// appendLe16 keeps the low half.
struct Entry {
    int frameSet, frameOffset, classId, path, startPoint, delay, baseX, baseY;
};

// The scroll fields stay 0 for a wave of mode 0. The line is kept because a wave is only known to
// be empty once a later line closes it.
struct Wave {
    int line = 0;
    int mode = 0;
    std::int64_t scrollStart = 0, scrollEnd = 0, scrollStep = 0;
    std::vector<Entry> entries;
};

// Takes one source line apart word by word, each call consuming what it reads. A fault ends the
// program through failAt, so callers use the results without checking them. readScript initialises
// the members by position, so their order matters.
struct Reader {
    std::string file;
    int line;
    std::istringstream words;

    [[noreturn]] void fail(const std::string& fault) const { failAt(file, line, fault); }

    // Blanks and tabs between words are skipped, so the source may align its columns freely;
    // `what` only serves the message.
    std::string word(const char* what) {
        std::string text;
        if (!(words >> text)) fail(std::string("expected ") + what);
        return text;
    }
    void expect(const char* keyword) {
        if (word(keyword) != keyword) fail(std::string("expected \"") + keyword + "\"");
    }
    long long integer(const char* what, long long low, long long high) {
        std::string text = word(what);
        std::size_t used = 0;
        long long value = 0;
        try {
            // Base 0 lets the prefix choose the base: "0x10" is 16, and a leading zero means
            // octal, so "010" is 8.
            value = std::stoll(text, &used, 0);
        } catch (...) {
            // std::stoll throws when there are no digits or the value overflows. A word is never
            // empty, so a count of 0 always fails the length check that follows.
            used = 0;
        }
        // std::stoll stops quietly at the first foreign character: "12x" uses 2 of 3 characters
        // and is refused here.
        if (used != text.size()) fail(std::string(what) + " is not a whole number: " + text);
        if (value < low || value > high)
            fail(std::string(what) + " " + text + " outside " + std::to_string(low) + ".." +
                 std::to_string(high));
        return value;
    }
    // A decimal number of pixels that 16.16 fixed point holds exactly, as its raw value.
    std::int64_t fixed(const char* what) {
        std::string text = word(what);
        std::size_t at = 0;
        bool negative = false;
        // The sign is kept apart until the end, because in "-0.5" the whole part is 0 and could
        // not carry it.
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
        std::int64_t whole = 0;
        std::uint64_t fraction = 0, fiveToDigits = 1;
        int digits = 0, wholeDigits = 0;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            // Five digits are enough for the 16-bit whole part and keep the multiplication by
            // 65536 far from overflowing; the exact range is checked on the raw value.
            if (++wholeDigits > 5) fail(std::string(what) + " is too large: " + text);
            whole = whole * 10 + (text[at] - '0');
        }
        if (at < text.size() && text[at] == '.') {
            for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
                 ++at) {
                // Beyond 16 decimals the shift by 16 - digits would turn negative; up to there the
                // fraction and the power of five both fit in 64 bits.
                if (++digits > 16) fail(std::string(what) + " has too many decimals: " + text);
                fraction = fraction * 10 + static_cast<std::uint64_t>(text[at] - '0');
                fiveToDigits *= 5;
            }
        }
        // Refuses trailing characters and words without a digit, such as "-" or "."; "5." and ".5"
        // both pass.
        if (at != text.size() || wholeDigits + digits == 0)
            fail(std::string(what) + " is not a number: " + text);
        // fraction / 10^d is a whole number of 1/65536ths when 5^d divides it and the rest,
        // fraction / 5^d / 2^d, has no more than 16 binary places.
        if (fraction % fiveToDigits != 0)
            fail(std::string(what) + " " + text + " is not a multiple of 1/65536");
        // For "1.25" the fraction is 25 over 5^2, leaving 1, shifted by 14 to 16384, so raw is
        // 65536 + 16384 = 81920. "0.1" never gets here, as 1 is not divisible by 5.
        std::int64_t raw = whole * FIXED_ONE +
                           static_cast<std::int64_t>((fraction / fiveToDigits) << (16 - digits));
        if (negative) raw = -raw;
        // Tested after the sign is applied, since -32768 fits the signed 32-bit range and +32768
        // does not.
        if (raw < -0x80000000LL || raw > 0x7FFFFFFFLL) fail(std::string(what) + " is too large");
        return raw;
    }
    void end() {
        std::string rest;
        if (words >> rest) fail("unexpected text: " + rest);
    }
};

// The upper 16 bits read as signed, which rounds down rather than towards zero: -0.5 is raw
// FFFF8000h and gives -1.
std::int64_t integerPart(std::int64_t raw) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(raw) >> 16);
}

// Reads what follows the keyword "wave", which readScript has already consumed. A mode 0 line ends
// after its mode; modes 1 and 2 must go on with the scroll.
void readHeader(Reader& in, Wave& wave, int expectedNumber) {
    if (in.integer("wave number", 1, 1000) != expectedNumber)
        in.fail("waves must be numbered 1, 2, ... in order; expected " +
                std::to_string(expectedNumber));
    in.expect("mode");
    wave.mode = static_cast<int>(in.integer("mode", 0, MAX_MODE));
    std::string next;
    // Read directly instead of through word(), because the end of the line is legal here for mode
    // 0.
    if (!(in.words >> next)) {
        if (wave.mode != 0)
            in.fail("a formation of mode 1 or 2 needs \"scroll START to END step STEP\"");
        return;
    }
    if (next != "scroll") in.fail("expected \"scroll\" or the end of the line");
    if (wave.mode == 0) in.fail("a wave of mode 0 does not scroll");
    wave.scrollStart = in.fixed("scroll start");
    in.expect("to");
    wave.scrollEnd = in.fixed("scroll end");
    in.expect("step");
    wave.scrollStep = in.fixed("scroll step");
    in.end();
    // The scroll ends when the counter's integer half meets the end's, so it must head that way
    // and never jump over a whole pixel.
    std::int64_t distance = integerPart(wave.scrollEnd) - integerPart(wave.scrollStart);
    if (wave.scrollStep == 0 || wave.scrollStep > FIXED_ONE || wave.scrollStep < -FIXED_ONE)
        in.fail("the scroll step must be non-zero and at most 1.0 pixel either way");
    // When both ends share an integer part, as 10.0 and 10.5 do, the distance is 0 and a step of
    // either sign passes.
    if ((distance > 0 && wave.scrollStep < 0) || (distance < 0 && wave.scrollStep > 0))
        in.fail("the scroll step moves away from the scroll end");
}

Entry readEntry(Reader& in) {
    Entry entry{};
    entry.frameSet = static_cast<int>(in.integer("frame set", 0, FRAME_SETS - 1));
    entry.frameOffset = static_cast<int>(in.integer("frame offset", 0, 0xFFFF));
    entry.classId = static_cast<int>(in.integer("class", 0, ENEMY_CLASS_COUNT - 1));
    std::string drop = in.word("\"capsule\" or \"-\"");
    if (drop == "capsule")
        entry.classId |= DROPS_CAPSULE;
    else if (drop != "-")
        in.fail("expected \"capsule\" or \"-\", found " + drop);
    // The path has to be read before the start point, whose limit is that path's length: path 2
    // has 120 points, so 0..119 are accepted.
    entry.path = static_cast<int>(in.integer("path", 0, PATH_COUNT - 1));
    entry.startPoint =
        static_cast<int>(in.integer("start point", 0, PATH_SHAPES[entry.path].points - 1));
    entry.delay = static_cast<int>(in.integer("delay", 0, 0xFFFF));
    entry.baseX = static_cast<int>(in.integer("base x", -32768, 32767));
    entry.baseY = static_cast<int>(in.integer("base y", -32768, 32767));
    in.end();
    return entry;
}

// The waves of the source, checked: numbered in order, each with enemies, and the script closed
// by its "end" line.
std::vector<Wave> readScript(const std::string& source) {
    std::vector<Wave> waves;
    // The script ends with its own "end" line: a file cut short anywhere (after a wave, inside
    // one) lacks it and stops the build rather than building a shorter game.
    int endLine = 0;
    int lastLine = 0;
    for (const SourceLine& line : readSourceLines(source)) {
        lastLine = line.number;
        Reader in{source, line.number, std::istringstream(line.text)};
        std::string keyword;
        // Blank and comment-only lines stop here, before the check on the end line, so they may
        // still follow it.
        if (!(in.words >> keyword)) continue;
        if (endLine != 0)
            in.fail("nothing may follow the end line (line " + std::to_string(endLine) + ")");
        if (keyword == "wave") {
            // Only the next "wave" or the "end" line shows that a wave stayed empty, so both
            // branches test it and report the line where that wave began.
            if (!waves.empty() && waves.back().entries.empty())
                failAt(source, waves.back().line, "the wave has no enemies");
            if (waves.size() == WAVE_COUNT)
                in.fail("the script holds " + std::to_string(WAVE_COUNT) + " waves, no more");
            // Added before its header is read, so that the new size is the number the header must
            // state.
            waves.push_back(Wave{});
            waves.back().line = line.number;
            readHeader(in, waves.back(), static_cast<int>(waves.size()));
        } else if (keyword == "enemy") {
            if (waves.empty()) in.fail("an enemy before the first wave");
            if (waves.back().entries.size() == MAX_ENEMIES)
                in.fail("a wave holds at most 30 enemies");
            waves.back().entries.push_back(readEntry(in));
        } else if (keyword == "end") {
            in.end();
            if (!waves.empty() && waves.back().entries.empty())
                failAt(source, waves.back().line, "the wave has no enemies");
            if (waves.size() != WAVE_COUNT)
                in.fail("the end line after wave " + std::to_string(waves.size()) +
                        "; the script holds " + std::to_string(WAVE_COUNT) + " waves");
            endLine = line.number;
        } else {
            in.fail("expected \"wave\", \"enemy\" or \"end\", found " + keyword);
        }
    }
    if (endLine == 0)
        failAt(source, lastLine,
               "the script stops after " + std::to_string(waves.size()) +
                   (waves.size() == 1 ? " wave" : " waves") + " without its end line: it holds " +
                   std::to_string(WAVE_COUNT) + " waves, then \"end\"");
    return waves;
}

// A record takes 18 bytes plus 16 per enemy, so three enemies make 66. Records differ in length
// and no offsets are stored: the count is what leads to the next record.
std::vector<std::uint8_t> encodeScript(const std::vector<Wave>& waves) {
    std::vector<std::uint8_t> bytes;
    for (const Wave& wave : waves) {
        appendLe16(bytes, 1);
        appendLe16(bytes, wave.mode);
        appendLe32(bytes, wave.scrollStart);
        appendLe32(bytes, wave.scrollEnd);
        appendLe32(bytes, wave.scrollStep);
        appendLe16(bytes, static_cast<std::int64_t>(wave.entries.size()));
        // The order of this list is the layout of the entry in the table.
        for (const Entry& e : wave.entries)
            for (int value : {e.frameSet, e.frameOffset, e.classId, e.path, e.startPoint, e.delay,
                              e.baseX, e.baseY})
                appendLe16(bytes, value);
    }
    // Stands where another record would have its marker 1, which tells the two apart.
    appendLe16(bytes, 0xFFFF);
    return bytes;
}

}  // namespace

// The script is read and checked in full before writeByteTable opens its output, so a faulty
// source leaves an existing header untouched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_waves waves.txt wave_script.h\n");
        return 2;
    }
    writeByteTable(argv[2], "WAVE_SCRIPT", encodeScript(readScript(argv[1])),
                   "the wave script, WaveRecords ending with the end marker FFFFh");
    return 0;
}
