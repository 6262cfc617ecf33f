// The built wave script: its binary layout, waves 1 and 2 entry by entry, and every wave against
// the properties the game's design gives it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "world/objects.h"
#include "world_fixture.h"

namespace {

// Reads the built wave script back and compares it with values written out by hand. entries
// decodes one wave into plain Entry rows, on which expectEntries and the later tests work. The
// first test walks the raw bytes to prove that the records lie end to end, the second pins two
// waves completely, and the third holds a table with a row for each of the eleven waves. The last
// checks orders within a wave that the table's sets cannot show. Wave numbers passed to the
// helpers count from 0, while the table and the messages count from 1.
struct Entry {
    std::uint16_t frameSet, frameOffset, classId, path, startPoint, delay;
    std::int16_t baseX, baseY;
};

std::vector<Entry> entries(int wave) {
    WaveRecord record = WorldGame::wave(wave);
    std::vector<Entry> out;
    for (std::uint16_t i = 0; i < readWaveHeader(record).count; ++i) {
        WaveEntry e = readWaveEntry(record, i);
        out.push_back({e.frameSet, e.frameOffset, e.classId, e.path, e.startPoint, e.delay, e.baseX,
                       e.baseY});
    }
    return out;
}

void expectEntries(int wave, const std::vector<Entry>& expected) {
    std::vector<Entry> actual = entries(wave);
    // A differing count ends this helper before the loop could index past the shorter list. The
    // calling test still goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Entry& a = actual[i];
        const Entry& e = expected[i];
        // Both rows become lists of int, so that one comparison covers the eight fields and a
        // failure prints them side by side, with negative bases readable.
        EXPECT_EQ(std::vector<int>({a.frameSet, a.frameOffset, a.classId, a.path, a.startPoint,
                                    a.delay, a.baseX, a.baseY}),
                  std::vector<int>({e.frameSet, e.frameOffset, e.classId, e.path, e.startPoint,
                                    e.delay, e.baseX, e.baseY}))
            << "wave " << wave + 1 << " entry " << i;
    }
}

// The last value is included when the steps land on it: steps(40, 112, 8) gives 40, 48, ... 112,
// which is ten values.
std::vector<int> steps(int first, int last, int step) {
    std::vector<int> out;
    for (int v = first; v <= last; v += step)
        out.push_back(v);
    return out;
}

std::vector<int> repeated(int value, int times) {
    return std::vector<int>(times, value);
}

std::vector<int> joined(std::initializer_list<std::vector<int>> pieces) {
    std::vector<int> out;
    for (const std::vector<int>& piece : pieces)
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

// What one wave must hold. The sets name exactly the classes and paths that occur, without their
// order or number, while delays and baseY are matched by entry index and so must be equally long.
struct WaveTableRow {
    int wave;
    std::uint16_t mode;
    Fixed16 scrollStart, scrollEnd, scrollStep;
    std::set<int> classes;
    int capsules;
    std::set<int> paths;
    std::vector<int> delays;  // entry by entry; the count of entries is its size
    std::vector<int> baseY;   // entry by entry
    int baseX;
};

constexpr Fixed16 px(int v) {
    // The shift is done on an unsigned value so that negative numbers work too: px(-50) shifts
    // FFFFFFCEh to FFCE0000h, which is -50.0 in 16.16 fixed point.
    return static_cast<Fixed16>(static_cast<std::uint32_t>(v) << 16);
}

}  // namespace

TEST(WaveScript, HoldsElevenWavesThenTheEndMarker) {
    const std::uint8_t* script = waveScript();
    // Sums the length of the records from their own counts; after the loop it is the offset at
    // which the end marker must stand.
    std::size_t size = 0;
    for (int wave = 0; wave < WAVE_COUNT; ++wave) {
        const std::uint8_t* record = WorldGame::wave(wave).bytes;
        // The first two bytes form a little-endian word, low byte first.
        EXPECT_EQ(record[0] | record[1] << 8, 1) << "the script marks every wave with 1";
        size += WAVE_HEADER_SIZE + readWaveHeader({record}).count * WAVE_ENTRY_SIZE;
    }
    // Asking for the wave after the last one must lead to the end marker, at the offset found by
    // adding up the records.
    EXPECT_EQ(WorldGame::wave(WAVE_COUNT).bytes, script + size);
    EXPECT_EQ(readWaveHeader({script + size}).marker, WAVE_END_MARKER);
    EXPECT_EQ(waveScriptSize(), size + 2) << "nothing follows the end marker";
    // Wave 4's header in its stored bytes: mode 1, 400.0, -50.0, FFFF4E20h, count 9.
    const std::uint8_t* wave4 = WorldGame::wave(3).bytes;
    // The header is 18 bytes, low bytes first: marker, mode and count take two each, and the three
    // scroll values take four each. 0, 0, 0x90, 0x01 is 01900000h, or 400.0.
    EXPECT_EQ(std::vector<std::uint8_t>(wave4, wave4 + WAVE_HEADER_SIZE),
              (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0, 0x90, 0x01, 0, 0, 0xCE, 0xFF, 0x20, 0x4E,
                                         0xFF, 0xFF, 9, 0}));
}

TEST(WaveScript, FirstTwoWavesAreExact) {
    constexpr std::uint16_t D = DROPS_CAPSULE;
    // The columns follow the fields of Entry. The frame offset runs from 0 to 6 and starts again,
    // so entry 7 has offset 0, and each delay is 8 above the one before. D | 1 is class 1 with the
    // capsule bit set.
    expectEntries(0, {{3, 0, 1, 1, 0, 40, 400, 73},
                      {3, 1, D | 1, 1, 0, 48, 400, 73},
                      {3, 2, 1, 1, 0, 56, 400, 73},
                      {3, 3, 1, 1, 0, 64, 400, 73},
                      {3, 4, 1, 1, 0, 72, 400, 73},
                      {3, 5, D | 1, 1, 0, 80, 400, 73},
                      {3, 6, 1, 1, 0, 88, 400, 73},
                      {3, 0, 1, 1, 0, 96, 400, 73},
                      {3, 1, 1, 1, 0, 104, 400, 73},
                      {3, 2, 1, 1, 0, 112, 400, 73}});
    expectEntries(1, {{3, 0, D | 1, 0, 0, 0, 400, 0},
                      {3, 1, 1, 0, 0, 8, 400, 0},
                      {3, 2, D | 1, 0, 0, 16, 400, 0},
                      {3, 3, 1, 0, 0, 24, 400, 0},
                      {3, 4, 1, 0, 0, 32, 400, 0},
                      {3, 5, 1, 0, 0, 40, 400, 0},
                      {3, 6, D | 1, 0, 0, 48, 400, 0},
                      {3, 0, 1, 0, 0, 56, 400, 0},
                      {3, 1, 1, 0, 0, 64, 400, 0},
                      {3, 2, 1, 0, 0, 72, 400, 0}});
    // Both waves are in mode 0, which does not scroll, so the three scroll values are 0.
    for (int wave : {0, 1}) {
        WaveHeader header = readWaveHeader(WorldGame::wave(wave));
        EXPECT_EQ(header.mode, 0);
        EXPECT_EQ(header.scrollStart, 0);
        EXPECT_EQ(header.scrollEnd, 0);
        EXPECT_EQ(header.scrollStep, 0);
    }
}

TEST(WaveScript, EveryWaveHasItsModeScrollEnemiesClassesCapsulesPathsDelaysAndBases) {
    // As a signed number this is -45536, and -45536 / 65536 is -0.69482421875 pixels a step.
    const Fixed16 slow = static_cast<Fixed16>(0xFFFF4E20u);
    // Wave 8 comes as three groups of ten, each with its own row. Within a group the delays are 8
    // apart, and from one group to the next there is a gap of 28, as from 72 to 100.
    const auto w8delays = joined({steps(0, 72, 8), steps(100, 172, 8), steps(200, 272, 8)});
    const auto w8rows = joined({repeated(70, 10), repeated(50, 10), repeated(30, 10)});
    // clang-format off
    const std::vector<WaveTableRow> table = {
        // wave, mode, scroll start, end, step; classes, capsules, paths; delays, rows, column
        {1,  0, 0, 0, 0,                         {1},       2, {1},          steps(40, 112, 8), repeated(73, 10),  400},
        {2,  0, 0, 0, 0,                         {1},       3, {0},          steps(0, 72, 8),   repeated(0, 10),   400},
        {3,  0, 0, 0, 0,                         {1},       3, {1},          steps(0, 72, 8),   repeated(146, 10), 400},
        {4,  1, px(400), px(-50), slow,          {2},       2, {2},          repeated(0, 9),    repeated(80, 9),   400},
        {5,  2, px(500), px(240), px(-1),        {4, 2},    2, {4, 5, 6, 7}, repeated(0, 13),   repeated(80, 13),  500},
        {6,  0, 0, 0, 0,                         {1},       2, {0, 1},       steps(40, 112, 8), repeated(73, 10),  400},
        {7,  0, 0, 0, 0,                         {5},       2, {0, 1},       steps(8, 72, 8),   repeated(80, 9),   400},
        {8,  0, 0, 0, 0,                         {7, 1},    6, {0},          w8delays,          w8rows,            400},
        {9,  2, px(450), px(250), px(-1),        {5, 3, 4}, 2, {3, 2},       repeated(0, 18),   repeated(75, 18),  450},
        {10, 2, px(500), px(240), px(-1),        {4, 2},    3, {4, 5, 6, 7}, repeated(0, 13),   repeated(80, 13),  500},
        {11, 2, px(-100), px(150), px(1),        {5, 4, 3}, 2, {3},          repeated(0, 15),   repeated(75, 15), -100},
    };
    // clang-format on
    for (const WaveTableRow& row : table) {
        SCOPED_TRACE("wave " + std::to_string(row.wave));
        WaveHeader header = readWaveHeader(WorldGame::wave(row.wave - 1));
        EXPECT_EQ(header.mode, row.mode);
        EXPECT_EQ(header.scrollStart, row.scrollStart);
        EXPECT_EQ(header.scrollEnd, row.scrollEnd);
        EXPECT_EQ(header.scrollStep, row.scrollStep);
        std::vector<Entry> wave = entries(row.wave - 1);
        // Must come before the loop, which uses the entry index on the row's lists. A failure here
        // ends the whole test, so later waves then go unchecked.
        ASSERT_EQ(wave.size(), row.delays.size());
        std::set<int> classes, paths;
        int capsules = 0;
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const Entry& e = wave[i];
            // The top bit is the capsule flag, so it is masked off to leave the bare class.
            classes.insert(e.classId & 0x7FFF);
            paths.insert(e.path);
            // The comparison yields 0 or 1, so this counts the entries that carry the flag.
            capsules += (e.classId & DROPS_CAPSULE) != 0;
            EXPECT_EQ(e.delay, row.delays[i]) << "entry " << i;
            EXPECT_EQ(e.baseX, row.baseX) << "entry " << i;
            EXPECT_EQ(e.baseY, row.baseY[i]) << "entry " << i;
            EXPECT_LT(e.frameSet, ENEMY_FRAME_SETS.size());
            // A path's length is the next path's first point minus its own. Path 1 runs from point
            // 382 up to 764, so its start points are 0 to 381.
            EXPECT_LT(e.startPoint, PATH_TABLE[e.path + 1] - PATH_TABLE[e.path]);
        }
        // Equal sets mean that each listed class occurs and no other does.
        EXPECT_EQ(classes, row.classes);
        EXPECT_EQ(capsules, row.capsules);
        EXPECT_EQ(paths, row.paths);
    }
}

TEST(WaveScript, StatedPathOrdersAndStartPoints) {
    // Wave 6 alternates paths 0 and 1, wave 7 paths 1 and 0.
    for (auto [wave, first] : {std::pair{5, 0}, std::pair{6, 1}}) {
        // The expected path flips with the index: for wave 7, first is 1, so even entries take
        // path 1 and odd ones 1 - 1 = 0.
        std::vector<Entry> e = entries(wave);
        for (std::size_t i = 0; i < e.size(); ++i)
            EXPECT_EQ(e[i].path, i % 2 == 0 ? first : 1 - first) << "wave " << wave + 1 << " " << i;
    }
    // Waves 4 and 11 start their enemies 10 points apart around the ellipse.
    for (int wave : {3, 10}) {
        // The nine entries of wave 4 thus start at points 0 to 80, and the fifteen of wave 11 at 0
        // to 140.
        std::vector<Entry> e = entries(wave);
        for (std::size_t i = 0; i < e.size(); ++i)
            EXPECT_EQ(e[i].startPoint, 10 * i) << "wave " << wave + 1;
    }
    // Waves 5 and 10: one class 4 enemy, on the standing path 4; all others class 2.
    for (int wave : {4, 9}) {
        int cores = 0;
        for (const Entry& e : entries(wave)) {
            // The flag is masked off first, since a class 4 enemy that drops a capsule would
            // otherwise not be recognised.
            if ((e.classId & 0x7FFF) == 4) {
                ++cores;
                EXPECT_EQ(e.path, 4);
            } else {
                EXPECT_EQ(e.classId & 0x7FFF, 2);
                EXPECT_NE(e.path, 4);
            }
        }
        EXPECT_EQ(cores, 1) << "wave " << wave + 1;
    }
}
