// The embedded song module: its layout and the properties the game relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "music/embedded_module.h"
#include "music/module_format.h"

namespace {

// One row of a track, unpacked by rowOf from its three bytes; a zero note or instrument means the
// row gives none.
struct DecodedRow {
    int note, instrument, effect, parameter;
};

const std::uint8_t* module() {
    return embeddedModule();
}

// Reads two bytes, low byte first: 80h then FFh gives FF80h.
int word(std::size_t offset) {
    return module()[offset] | module()[offset + 1] << 8;
}

int songLength() {
    return module()[0x448];
}

// Each pattern has nine bytes, one track number per channel, so pattern 2, channel 3 is at 0x64C +
// 21. Tracks count from 1, and 0 means none.
int trackOf(int pattern, int channel) {
    return module()[0x64C + 9 * pattern + channel];
}

// A track is 64 rows of 3 bytes. The instrument's fifth bit is the low bit of the first byte: 29h
// 3Ch gives note 20, instrument 19, effect 12. The track must be at least 1, as 0 would read the
// 192 bytes before the track data.
DecodedRow rowOf(int track, int row) {
    const std::uint8_t* bytes = module() + 0x88E + 192 * (track - 1) + 3 * row;
    return {bytes[0] >> 1, (bytes[0] & 1) << 4 | bytes[1] >> 4, bytes[1] & 15, bytes[2]};
}

// Every track number that a played pattern names.
std::set<int> playedTracks() {
    // A set, because the order list may repeat patterns and patterns may share tracks.
    std::set<int> tracks;
    for (int position = 0; position < songLength(); ++position)
        for (int channel = 0; channel < 9; ++channel)
            tracks.insert(trackOf(module()[0x3C6 + position], channel));
    return tracks;
}

TEST(SongModule, HeaderAndOrderList) {
    // Fatal on failure, since the checks below read through the pointer.
    ASSERT_NE(module(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(module()) % 16, 0u);
    // 2190 bytes (0x88E) before the tracks, then 29 tracks of 192.
    EXPECT_EQ(embeddedModuleSize(), 7758u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(module()), 4), "SAdT");
    EXPECT_EQ(module()[4], 9);
    EXPECT_EQ(songLength(), 22);
    EXPECT_EQ(module()[0x449], 0);  // restart
    EXPECT_EQ(word(0x446), 9);
    EXPECT_EQ(word(0x44A), 175);
    EXPECT_EQ(word(0x88C), 0xFF80);
    // The player's check of modules from outside the build finds nothing to refuse.
    EXPECT_EQ(validateModule({module(), embeddedModuleSize()}), "");
    std::set<int> patterns;
    for (int position = 0; position < songLength(); ++position)
        patterns.insert(module()[0x3C6 + position]);
    EXPECT_EQ(patterns, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SongModule, TwentyNineTracksAllPlayedAndEveryChannelGivenOne) {
    EXPECT_EQ((embeddedModuleSize() - 0x88E) % 192, 0u);
    const int tracks = static_cast<int>((embeddedModuleSize() - 0x88E) / 192);
    EXPECT_EQ(tracks, 29);
    std::set<int> expected;
    for (int t = 1; t <= 29; ++t)
        expected.insert(t);
    EXPECT_EQ(playedTracks(), expected);  // track 0 (none) never appears, nor any track past 29
}

TEST(SongModule, RowsKeepToTheSongsNotesInstrumentsAndEffects) {
    std::set<int> instruments, effects;
    // Notes have 7 bits, so 128 lies above any of them and the first note found replaces it.
    int lowest = 128, highest = 0;
    for (int track : playedTracks()) {
        for (int row = 0; row < 64; ++row) {
            DecodedRow r = rowOf(track, row);
            if (r.instrument) instruments.insert(r.instrument);
            if (r.note) lowest = std::min(lowest, r.note), highest = std::max(highest, r.note);
            // Effect 0 counts only with a nonzero parameter; a row with both zero has no effect.
            if (r.effect || r.parameter) effects.insert(r.effect);
        }
    }
    EXPECT_EQ(instruments, (std::set<int>{1, 2, 3, 4, 5, 7, 9, 10, 11}));
    EXPECT_EQ(lowest, 20);
    EXPECT_EQ(highest, 65);
    // No speed change (F), jump (B) or break (D): the song runs 22 x 64 rows at 6 ticks a row,
    // 8,448 frames.
    for (int effect : effects)
        EXPECT_TRUE(effect == 0 || effect == 1 || effect == 2 || effect == 7 || effect == 0xA ||
                    effect == 0xC)
            << "effect " << effect;
    EXPECT_TRUE(effects.count(0) && effects.count(1) && effects.count(2) && effects.count(0xA) &&
                effects.count(0xC));
}

TEST(SongModule, InstrumentRecordsStartNoArpeggioList) {
    for (int n = 1; n <= 31; ++n) {
        // Records are 15 bytes and count from 1; the 31st ends at 0x1D6, where the names begin.
        const std::uint8_t* record = module() + 5 + 15 * (n - 1);
        EXPECT_EQ(record[11], 0) << "instrument " << n;
    }
    // With no list to start, both arpeggio tables stay empty.
    for (std::size_t i = 0x44C; i < 0x64C; ++i)
        EXPECT_EQ(module()[i], 0) << "offset " << i;
}

TEST(SongModule, NameAreaHoldsLengthPrefixedTextsAt17ByteIntervals) {
    for (int n = 0; n < 29; ++n) {
        const std::uint8_t* entry = module() + 0x1D6 + 17 * n;
        // Fatal, because a greater length would send the loop below into the next entry.
        ASSERT_LE(entry[0], 16) << "name " << n;
        for (int i = 1; i <= entry[0]; ++i)
            EXPECT_TRUE(entry[i] >= 32 && entry[i] < 127);
        for (int i = entry[0] + 1; i < 17; ++i)
            EXPECT_EQ(entry[i], 0);
    }
    // The 29 names end at 0x3C3, leaving three bytes before the order list.
    for (std::size_t i = 0x1D6 + 17 * 29; i < 0x3C6; ++i)
        EXPECT_EQ(module()[i], 0);
    // Every instrument the tracks play is named.
    for (int n : {1, 2, 3, 4, 5, 7, 9, 10, 11})
        EXPECT_GT(module()[0x1D6 + 17 * (n - 1)], 0);
}

}  // namespace
