/*
 * Pins down the byte layout of a module and the two ways bad values are met. The readers work on a
 * view made by moduleInBlock, which points into the builder's bytes, and clamp or refuse what is
 * out of range. validateModule instead takes the raw bytes and describes the first fault it meets.
 * Expected offsets and sizes are written as plain numbers, so a changed format constant shows up
 * here even though the builder uses the same constants.
 */
#include "music/module_format.h"

#include <gtest/gtest.h>

#include <string>

#include "module_builder.h"

namespace {

TEST(ModuleFormat, TrackRowsDecodeIntoTheirFourFields) {
    struct Case {
        std::uint8_t bytes[3];
        TrackRow row;
    };
    // In the second row, bit 0 of the first byte is the instrument's bit 4 and the high half of
    // 0x6A its low four bits: 16 + 6 = 22, with effect 0x0A left over.
    const Case cases[] = {
        {{0x28, 0x3C, 0x30}, {20, 3, 0x0C, 0x30}},
        {{0x01, 0x6A, 0x05}, {0, 22, 0x0A, 0x05}},
        {{0xFF, 0xFF, 0xFF}, {127, 31, 0x0F, 0xFF}},
        {{0x00, 0x00, 0x00}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TrackRow row = decodeTrackRow(c.bytes);
        EXPECT_EQ(row.note, c.row.note);
        EXPECT_EQ(row.instrument, c.row.instrument);
        EXPECT_EQ(row.effect, c.row.effect);
        EXPECT_EQ(row.parameter, c.row.parameter);
    }
}

// Channel c is bit 15 - c, so 0x8000 is channel 0 and 0x0080 is channel 8.
TEST(ModuleFormat, ChannelMaskNamesChannelsFromBit15Down) {
    for (int channel = 0; channel < 9; ++channel) {
        EXPECT_TRUE(maskHasChannel(0xFF80, channel));
        EXPECT_EQ(maskHasChannel(0x8000, channel), channel == 0);
        EXPECT_EQ(maskHasChannel(0x807F, channel), channel == 0);  // bits 6..0 are not read
        EXPECT_EQ(maskHasChannel(0x0080, channel), channel == 8);
    }
}

TEST(ModuleFormat, FieldsAreReadAtTheirOffsets) {
    ModuleBuilder builder(3);
    // The values sit at or near the end of their ranges, so a wrong stride or offset misses them.
    // Tempo 0x01AF needs both of its bytes, and instrument 17 needs the bit stored beside the
    // note.
    builder.length(5).restart(2).tempo(0x01AF).order(4, 7).track(7, 8, 3).row(3, 63, 50, 17, 0xB,
                                                                              4);
    builder.instrument(31, testInstrument(5, 6, 7, 8)).arpeggio(255, 251, 40);
    MusicModule module = moduleInBlock(builder.data(), builder.size());
    ASSERT_TRUE(hasModule(module));
    EXPECT_EQ(module.trackCount, 3);
    EXPECT_EQ(songLength(module), 5);
    EXPECT_EQ(restartPosition(module), 2);
    EXPECT_EQ(moduleTempo(module), 0x01AF);
    EXPECT_EQ(channelMask(module), 0xFF80);
    EXPECT_EQ(orderEntry(module, 4), 7);
    // Nine track numbers per pattern put pattern 7 at 7 * 9 = 63 bytes into the table.
    EXPECT_EQ(patternTrackRow(module, 7) - builder.data(), 0x64C + 63);
    EXPECT_EQ(patternTrackRow(module, 7)[8], 3);
    EXPECT_EQ(instrumentRecord(module, 1) - builder.data(), 5);
    // Thirty records of 15 bytes come before instrument 31.
    EXPECT_EQ(instrumentRecord(module, 31) - builder.data(), 5 + 15 * 30);
    EXPECT_EQ(instrumentRecord(module, 31)[11], 7);
    EXPECT_EQ(arpeggioCommand(module, 255), 251);
    EXPECT_EQ(arpeggioValue(module, 255), 40);
    TrackRow row;
    ASSERT_TRUE(readTrackRow(module, 3, 63, row));
    EXPECT_EQ(row.note, 50);
    EXPECT_EQ(row.instrument, 17);
    EXPECT_EQ(row.effect, 0xB);
    EXPECT_EQ(row.parameter, 4);
    // Track 3, row 63 is the last three bytes of the block: note 50 and bit 4 of instrument 17.
    EXPECT_EQ(builder.bytes[0x88E + 192 * 2 + 189], 101);
    EXPECT_EQ(builder.size(), 0x88Eu + 192u * 3u);
}

TEST(ModuleFormat, ValuesOutsideTheLimitsAreClampedWhereTheyAreRead) {
    ModuleBuilder builder(2);
    builder.order(0, 200).order(127, 64);
    MusicModule module = moduleInBlock(builder.data(), builder.size());
    struct Case {
        int length, restart, songLength, restartPosition;
    };
    // The length is clamped to 1..128 first, and a restart position not below the clamped length
    // becomes 0. So 255 with restart 200 reads as 128 and 0, while 129 with restart 5 keeps the 5.
    const Case cases[] = {{0, 0, 1, 0},       {128, 127, 128, 127}, {129, 5, 128, 5},
                          {255, 200, 128, 0}, {4, 4, 4, 0},         {4, 3, 4, 3}};
    for (const Case& c : cases) {
        // The view was made before these writes but sees them, because it points into the
        // builder's bytes.
        builder.length(c.length).restart(c.restart);
        EXPECT_EQ(songLength(module), c.songLength) << c.length;
        EXPECT_EQ(restartPosition(module), c.restartPosition) << c.length << " " << c.restart;
    }
    EXPECT_EQ(orderEntry(module, 0), 63);
    EXPECT_EQ(orderEntry(module, 127), 63);
    EXPECT_EQ(orderEntry(module, 200), 63);  // position beyond the list reads its last entry
    TrackRow row;
    EXPECT_TRUE(readTrackRow(module, 2, 0, row));
    EXPECT_FALSE(readTrackRow(module, 3, 0, row));  // beyond the block: no track
    EXPECT_FALSE(readTrackRow(module, 0, 0, row));
}

// The smallest block that counts is the bare 2190-byte header, which is a module with no tracks.
// One byte less, or a null pointer with a large size, gives none.
TEST(ModuleFormat, BlocksTooShortForTheHeaderHoldNoModule) {
    ModuleBuilder builder(0);
    EXPECT_TRUE(hasModule(moduleInBlock(builder.data(), builder.size())));
    EXPECT_EQ(moduleInBlock(builder.data(), builder.size()).trackCount, 0);
    EXPECT_FALSE(hasModule(moduleInBlock(builder.data(), builder.size() - 1)));
    EXPECT_FALSE(hasModule(moduleInBlock(nullptr, 10000)));
    // A partial track at the end does not count.
    ModuleBuilder longer(2);
    // 383 bytes follow the header, which is one whole track of 192 and 191 left over.
    EXPECT_EQ(moduleInBlock(longer.data(), longer.size() - 1).trackCount, 1);
}

TEST(ModuleFormat, ValidationNamesTheFirstFault) {
    // Three positions play patterns 0, 5 and 0. Track 1 is on channel 0 and track 2 on channel 4
    // of pattern 0, and track 3 is on channel 8 of pattern 5; the fault texts below name these
    // places.
    auto good = [] {
        ModuleBuilder b(3);
        b.length(3).restart(1).order(0, 0).order(1, 5).order(2, 0);
        b.track(0, 0, 1).track(5, 8, 3).track(0, 4, 2);
        // These rows sit on the limits that must still pass: note 112, a jump to 2 in a song of
        // length 3, and a break to row 63. The break parameter is read as two decimal digits, so
        // 0x63 is 6 * 10 + 3.
        b.row(1, 0, 112, 1, 0xB, 2).row(3, 5, 96, 2, 0xD, 0x63).row(2, 63, 1, 1, 0xD, 0x00);
        // Bytes the player never reads: unplayed order entries, patterns and masked channels.
        b.order(3, 99).track(9, 0, 200).track(5, 7, 0);
        return b;
    };
    EXPECT_EQ(validateModule(good().bytes), "");

    struct Case {
        const char* name;
        void (*spoil)(ModuleBuilder&);
        const char* fault;
    };
    // Some cases hold a second fault to fix the order of the checks. Length 0 also leaves restart
    // 1 too high, and length 129 brings the pattern 99 at position 3 into the song, yet the length
    // is what gets reported. Break F0h gives 15 * 10 + 0 = 150, so a digit above 9 is still
    // multiplied by ten.
    const Case cases[] = {
        {"short", [](ModuleBuilder& b) { b.bytes.resize(0x88D); },
         "the module is 2189 bytes, shorter than its 2190-byte header"},
        {"cut track", [](ModuleBuilder& b) { b.bytes.resize(b.bytes.size() - 3); },
         "the module is 2763 bytes: its last track is cut short (tracks are 192 bytes after the "
         "2190-byte header)"},
        {"length 0", [](ModuleBuilder& b) { b.length(0); }, "song length 0 is outside 1..128"},
        {"length 129", [](ModuleBuilder& b) { b.length(129); },
         "song length 129 is outside 1..128"},
        {"restart", [](ModuleBuilder& b) { b.restart(3); },
         "restart position 3 is not below the song length 3"},
        {"pattern", [](ModuleBuilder& b) { b.order(2, 64); },
         "order position 2 names pattern 64; patterns are 0..63"},
        {"track", [](ModuleBuilder& b) { b.track(5, 1, 4); },
         "pattern 5, channel 1: track 4 is not in the module, which holds 3 tracks"},
        {"note", [](ModuleBuilder& b) { b.row(2, 10, 113, 1); },
         "pattern 0, channel 4: track 2, row 10: note 113 is above 112"},
        {"jump", [](ModuleBuilder& b) { b.row(3, 7, 0, 0, 0xB, 3); },
         "pattern 5, channel 8: track 3, row 7: position jump to 3 is not below the song length 3"},
        {"break", [](ModuleBuilder& b) { b.row(1, 1, 0, 0, 0xD, 0x64); },
         "pattern 0, channel 0: track 1, row 1: pattern break 64h names row 64; rows are 0..63"},
        {"break digits", [](ModuleBuilder& b) { b.row(1, 1, 0, 0, 0xD, 0xF0); },
         "pattern 0, channel 0: track 1, row 1: pattern break F0h names row 150; rows are 0..63"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one fault from hiding the next.
        ModuleBuilder b = good();
        c.spoil(b);
        EXPECT_EQ(validateModule(b.bytes), c.fault) << c.name;
    }
    ModuleBuilder masked = good();
    // 0x7F80 clears bit 15, which is channel 0, the one place where track 1 is played. The break
    // to row 64 is the same one that fails in the table above.
    masked.mask(0x7F80);  // channel 0 not claimed: its faulty track is never read
    masked.row(1, 1, 0, 0, 0xD, 0x64);
    EXPECT_EQ(validateModule(masked.bytes), "");
}

}  // namespace
