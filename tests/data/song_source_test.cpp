// The song compiler: the source's rows, instruments and order list as module bytes, tracks shared
// between patterns, refusals that name the place, and the real song round-tripped.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "music/embedded_module.h"
#include "music/module_format.h"
#include "song_module.h"
#include "song_source.h"

namespace {

// Builds small songs as text, feeds them to the parser and the module builder, and compares chosen
// bytes of the image with expected values. The helpers stack up: cells makes a row, patternText a
// pattern, sources the three named texts, and compile runs parseSong and then buildModule on them.
// Broken texts go to parseSong alone and must raise a SongError that gives file, line and fault.
// The last test takes the real song's files instead, and checks the built module both against the
// embedded bytes and through the player's reader.
std::string instrumentText(int number, const std::string& name) {
    // Four lines for each instrument, which the line numbers in the refusals count on. The
    // settings become register bytes: feedback 5 with additive connection gives 5 << 1 | 1 = 0Bh,
    // and the modulator's multiple 1 with sustained envelope and tremolo gives 80h + 20h + 1 =
    // A1h.
    return "instrument " + std::to_string(number) + " \"" + name +
           "\"\n"
           "  channel   feedback=5 connection=additive\n"
           "  modulator multiple=1 attack=15 decay=4 sustain=5 release=6 envelope=sustained "
           "wave=half keyScale=3 attenuation=22 tremolo=on\n"
           "  carrier   multiple=2 attack=10 decay=3 sustain=2 release=1 envelope=percussive "
           "wave=quarter keyScale=1.5 attenuation=0 vibrato=on keyScaleRate=on\n";
}

const std::string INSTRUMENTS = instrumentText(1, "beep") + instrumentText(22, "boop");
const std::string ARRANGEMENT = "tempo 175\nrestart 0\norder 0\n";
const std::string EMPTY_CELL = "--- .. ...";

// A pattern source: the header on line 1, row r on line r + 2; rows not given are empty.
std::string patternText(int number, const std::map<int, std::string>& rows = {}) {
    std::string text = "pattern " + std::to_string(number) + " \"p\"\n";
    for (int r = 0; r < 64; ++r) {
        // Row numbers have two digits throughout; the refusal test finds the rows it damages by
        // searching for a newline, the two digits and a space.
        text += (r < 10 ? "0" : "") + std::to_string(r);
        auto found = rows.find(r);
        if (found != rows.end()) {
            text += " " + found->second + "\n";
        } else {
            for (int c = 0; c < 9; ++c)
                text += " " + EMPTY_CELL;
            text += "\n";
        }
    }
    return text;
}

// Nine cells: the given ones first, then empty ones.
std::string cells(const std::vector<std::string>& given) {
    std::string text;
    for (int c = 0; c < 9; ++c)
        text += (c ? " " : "") + (c < static_cast<int>(given.size()) ? given[c] : EMPTY_CELL);
    return text;
}

std::vector<SourceText> sources(const std::string& patterns,
                                const std::string& arrangement = ARRANGEMENT,
                                const std::string& instruments = INSTRUMENTS) {
    return {{"instruments", instruments}, {"arrangement", arrangement}, {"patterns", patterns}};
}

std::vector<std::uint8_t> compile(const std::string& patterns,
                                  const std::string& arrangement = ARRANGEMENT) {
    return buildModule(parseSong(sources(patterns, arrangement)));
}

// The range has to lie inside the image; nothing here checks it, so the tests compare the image
// size first.
std::vector<std::uint8_t> bytesAt(const std::vector<std::uint8_t>& image, std::size_t offset,
                                  std::size_t count) {
    return {image.begin() + static_cast<std::ptrdiff_t>(offset),
            image.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

TEST(SongCompiler, RowsInstrumentsAndHeaderBecomeTheirModuleBytes) {
    std::vector<std::uint8_t> image =
        compile(patternText(0, {{0, cells({"G-1 01 C30"})},
                                {1, cells({"--- 22 A05"})},
                                {2, cells({"B-7 .. ...", "C-0 01 047"})}}),
                "tempo 175\nrestart 1\norder 0 0 0\n");
    ASSERT_EQ(image.size(), 0x88Eu + 3 * 192);  // channels 0 and 1, then 2..8 sharing one track
    EXPECT_EQ(bytesAt(image, 0, 5), (std::vector<std::uint8_t>{'S', 'A', 'd', 'T', 9}));
    // Track 1 is channel 0: G-1 is note 20; instrument 22 sets bit 0 of the first byte.
    std::size_t track1 = 0x88E;
    // Row 0: note 20 << 1 = 28h, then instrument 1 and effect C share 1Ch, then 30h. Row 1:
    // instrument 22 is 16 + 6, so 01h carries the 16 and 6Ah holds the 6 with effect A. Row 2: B-7
    // is note 96, stored as C0h.
    EXPECT_EQ(bytesAt(image, track1, 9),
              (std::vector<std::uint8_t>{0x28, 0x1C, 0x30, 0x01, 0x6A, 0x05, 0xC0, 0x00, 0x00}));
    std::size_t track2 = 0x88E + 192;
    // Three bytes a row, so offset 6 is row 2. C-0 is note 1, stored as 2, which leaves 0 free for
    // a cell with no note.
    EXPECT_EQ(bytesAt(image, track2 + 6, 3), (std::vector<std::uint8_t>{0x02, 0x10, 0x47}));
    // Channels 2 to 8 are empty but still get a real track, number 3, rather than 0.
    EXPECT_EQ(bytesAt(image, 0x64C, 9), (std::vector<std::uint8_t>{1, 2, 3, 3, 3, 3, 3, 3, 3}));
    // Order list, patterns used, length, restart, tempo, channel mask.
    EXPECT_EQ(bytesAt(image, 0x3C6, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // The count of patterns is 1 although the order list has three positions. Both it and the
    // tempo are words, low byte first: AFh 00h is 175.
    EXPECT_EQ(bytesAt(image, 0x446, 6), (std::vector<std::uint8_t>{1, 0, 3, 1, 175, 0}));
    // FF80h, low byte first: nine set bits from the top, one for each channel.
    EXPECT_EQ(bytesAt(image, 0x88C, 2), (std::vector<std::uint8_t>{0x80, 0xFF}));
    // Instrument 1's eleven register bytes, then no arpeggio list; its name at 1D6h.
    EXPECT_EQ(bytesAt(image, 5, 15),
              (std::vector<std::uint8_t>{0x0B, 0xA1, 0x52, 0xF4, 0xA3, 0x56, 0x21, 0x01, 0x03, 0x56,
                                         0x80, 0, 0, 0, 0}));
    EXPECT_EQ(bytesAt(image, 0x1D6, 6), (std::vector<std::uint8_t>{4, 'b', 'e', 'e', 'p', 0}));
    EXPECT_EQ(bytesAt(image, 0x1D6 + 17 * 21, 5),
              (std::vector<std::uint8_t>{4, 'b', 'o', 'o', 'p'}));
}

TEST(SongCompiler, ChannelsWithTheSameRowsShareATrack) {
    std::string patterns = patternText(0, {{0, cells({"A-4 01 ...", "C-4 01 ..."})}}) +
                           patternText(1, {{0, cells({"A-4 01 ...", "D-4 01 ..."})}}) +
                           patternText(2, {{0, cells({"C-4 01 ...", "A-4 01 ..."})}});
    // The order list runs backwards, which shows that it does not set the track numbering: by play
    // order C-4 would come first and be track 1.
    std::vector<std::uint8_t> image = compile(patterns, "tempo 175\nrestart 0\norder 2 1 0\n");
    // Numbered by first appearance, pattern by pattern: A-4, C-4, empty, then D-4.
    EXPECT_EQ(image.size(), 0x88Eu + 4 * 192);
    EXPECT_EQ(bytesAt(image, 0x64C, 27), (std::vector<std::uint8_t>{1, 2, 3, 3, 3, 3, 3, 3, 3,  //
                                                                    1, 4, 3, 3, 3, 3, 3, 3, 3,  //
                                                                    2, 1, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(image[0x446], 3);
}

struct Refusal {
    const char* what;
    std::vector<SourceText> song;
    const char* file;
    int line;
    const char* fault;  // words the message contains
};

TEST(SongCompiler, RefusesABrokenSourceNamingFileLineAndFault) {
    const std::string goodRows = patternText(0, {{0, cells({"A-4 01 ..."})}});
    auto withRow = [](int row, const std::string& text) { return patternText(0, {{row, text}}); };
    std::string shortPattern = goodRows.substr(0, goodRows.find("\n40 "));
    std::string missingRow = goodRows;
    missingRow.replace(missingRow.find("\n05 ") + 1, 2, "06");
    std::string twoPatterns = patternText(0, {{0, cells({"--- .. ...", "C-4 .. ..."})}}) +
                              patternText(1, {{0, cells({"--- 01 ..."})}});
    std::string noDecay = instrumentText(1, "beep");
    noDecay.replace(noDecay.find("decay=4 "), 8, "");
    std::string loudCarrier = instrumentText(1, "beep");
    loudCarrier.replace(loudCarrier.find("attenuation=0"), 13, "attenuation=64");
    const Refusal refusals[] = {
        {"unknown directive", sources(goodRows, ARRANGEMENT + "speed 6\n"), "arrangement", 4,
         "unknown directive \"speed\""},
        {"note name", sources(withRow(3, cells({"H-4 01 ..."}))), "patterns", 5, "note \"H-4\""},
        {"octave", sources(withRow(3, cells({"C-8 01 ..."}))), "patterns", 5, "note \"C-8\""},
        {"instrument number", sources(withRow(7, cells({"A-4 32 ..."}))), "patterns", 9,
         "channel 0: instrument 32 is outside 1..31"},
        {"instrument not written", sources(withRow(8, cells({EMPTY_CELL, "A-4 02 ..."}))),
         "patterns", 10, "channel 1: instrument 2 is not written"},
        {"effect digits", sources(withRow(2, cells({"A-4 01 G00"}))), "patterns", 4,
         "effect \"G00\""},
        {"cell count", sources(withRow(2, "A-4 01 ... --- .. ...")), "patterns", 4,
         "expected 9 cells"},
        {"row numbering", sources(missingRow), "patterns", 7, "expected row 05 of pattern 0"},
        {"pattern too short", sources(shortPattern), "patterns", 1, "ends before its 64 rows"},
        {"order names a pattern not written",
         sources(goodRows, "tempo 175\nrestart 0\norder 0 3\n"), "arrangement", 3,
         "pattern 3, which is not written"},
        {"restart beyond the song", sources(goodRows, "tempo 175\nrestart 1\norder 0\n"),
         "arrangement", 2, "restart 1 is not below the song length 1"},
        {"tempo above a byte", sources(goodRows, "tempo 300\nrestart 0\norder 0\n"), "arrangement",
         1, "tempo 300 is outside 0..255"},
        {"missing field", sources(goodRows, ARRANGEMENT, noDecay), "instruments", 3,
         "\"decay\" is missing"},
        {"field out of range", sources(goodRows, ARRANGEMENT, loudCarrier), "instruments", 4,
         "attenuation 64 is outside 0..63"},
        {"long name", sources(goodRows, ARRANGEMENT, instrumentText(1, "a name of seventeen")),
         "instruments", 1, "longer than 16 characters"},
        {"name without room", sources(goodRows, ARRANGEMENT, INSTRUMENTS + instrumentText(30, "x")),
         "instruments", 9, "no room for the name of instrument 30"},
        {"jump beyond the song", sources(withRow(9, cells({"--- .. B01"}))), "patterns", 11,
         "position jump to 1 beyond the song length 1"},
        {"break past the last row", sources(withRow(9, cells({"--- .. D64"}))), "patterns", 11,
         "pattern break"},
        {"break not decimal", sources(withRow(9, cells({"--- .. D1A"}))), "patterns", 11,
         "pattern break"},
        // Channel 1 strikes a note in pattern 0, which plays first; its instrument comes only in
        // pattern 1.
        {"note before any instrument in play order",
         sources(twoPatterns, "tempo 175\nrestart 0\norder 0 1\n"), "patterns", 2,
         "channel 1: a note is struck before the channel has been given an instrument"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        try {
            parseSong(refusal.song);
            // Reached only when parseSong returns without throwing. The failure is not fatal, so
            // the remaining refusals still run.
            ADD_FAILURE() << "accepted";
        } catch (const SongError& error) {
            EXPECT_EQ(error.file, refusal.file);
            EXPECT_EQ(error.line, refusal.line);
            EXPECT_NE(error.fault.find(refusal.fault), std::string::npos) << error.what();
        }
    }
}

// Pattern 1 plays first and gives channel 1 its instrument, so the C-4 in pattern 0 has one
// although its own cell names none. The parser has to follow the order list here, not the pattern
// numbers.
TEST(SongCompiler, AnInstrumentGivenEarlierInPlayOrderCarriesOver) {
    // The same two patterns as the refusal above, played the other way round.
    std::string twoPatterns = patternText(0, {{0, cells({"--- .. ...", "C-4 .. ..."})}}) +
                              patternText(1, {{0, cells({"--- 01 ...", "--- 01 ..."})}});
    EXPECT_NO_THROW(parseSong(sources(twoPatterns, "tempo 175\nrestart 0\norder 1 0\n")));
    // Effect 3 only sets a portamento target: it strikes nothing and needs no instrument.
    EXPECT_NO_THROW(parseSong(sources(patternText(0, {{0, cells({"C-4 .. 310"})}}))));
}

std::vector<std::string> songFiles() {
    std::string dir = std::string(QUORVEN_SOURCE_DIR) + "/src/data/song/";
    std::vector<std::string> files = {dir + "instruments.txt", dir + "arrangement.txt"};
    for (int p = 0; p < 9; ++p)
        files.push_back(dir + "pattern_" + std::to_string(p) + ".txt");
    return files;
}

TEST(SongCompiler, TheSongRoundTripsThroughItsModule) {
    SongSource song = readSong(songFiles());
    std::vector<std::uint8_t> image = buildModule(song);
    // Fatal on a mismatch, because std::equal below is given no end for the embedded module and
    // would read past it if the image were longer.
    ASSERT_EQ(image.size(), embeddedModuleSize());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), embeddedModule()));
    // The player's own reader gives back every cell of the source from each pattern's tracks.
    MusicModule module = moduleInBlock(embeddedModule(), embeddedModuleSize());
    ASSERT_TRUE(hasModule(module));
    int patterns = 0;
    for (int p = 0; p < SONG_PATTERNS; ++p) {
        // Pattern slots the song leaves unwritten have no source cells to compare; the count
        // checked at the end shows that nine were not skipped.
        if (!song.patterns[p].defined) continue;
        ++patterns;
        const std::uint8_t* tracks = patternTrackRow(module, static_cast<std::uint8_t>(p));
        for (int c = 0; c < SONG_CHANNELS; ++c) {
            ASSERT_GE(tracks[c], 1);
            for (int r = 0; r < SONG_ROWS; ++r) {
                TrackRow row;
                ASSERT_TRUE(readTrackRow(module, tracks[c], static_cast<std::uint8_t>(r), row));
                Cell decoded{row.note, row.instrument, row.effect, row.parameter};
                ASSERT_EQ(decoded, song.patterns[p].rows[r][c])
                    << "pattern " << p << " row " << r << " channel " << c;
            }
        }
    }
    EXPECT_EQ(patterns, 9);
    // Octaves count from 0 and notes from 1: G-1 is 12 + 7 + 1 = 20, and E-5 is 60 + 4 + 1 = 65.
    EXPECT_EQ(noteName(20), "G-1");
    EXPECT_EQ(noteName(65), "E-5");
}

}  // namespace
