// The music tick: musicService(MUSIC_TICK) over a dense module (all nine channels striking a note
// on every row, with arpeggios, slides, vibrato, portamento and volume effects and arpeggio lists)
// and over the game's own song. Reported per tick: host time, chip register writes and machine
// time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "music/embedded_module.h"
#include "music/player_services.h"

namespace {

// Four patterns of nine tracks, every row a note with one of eight effects.
std::vector<std::uint8_t> denseModule() {
    constexpr int PATTERNS = 4;
    // The image is everything before the tracks plus a whole track for each channel of each
    // pattern, 4 x 9 = 36, so no two patterns share one. It starts as zeros, so whatever is not
    // set below stays zero.
    std::vector<std::uint8_t> module(MODULE_TRACKS + TRACK_SIZE * PATTERNS * CHANNEL_COUNT, 0);
    module[MODULE_SONG_LENGTH] = PATTERNS;
    module[MODULE_TEMPO] = 175;
    // Nine bits are set across the two bytes, one in the first and eight in the second, as many as
    // there are channels.
    module[MODULE_CHANNEL_MASK] = 0x80;
    module[MODULE_CHANNEL_MASK + 1] = 0xFF;
    // Instruments count from 1 but their records are stored from 0, hence n - 1. The twelfth byte
    // is 9 for n = 1 and 25 for n = 3, the starts of the two arpeggio lists below; instruments 2
    // and 4 get 0 there.
    for (int n = 1; n <= 4; ++n) {
        std::uint8_t* record = &module[MODULE_INSTRUMENTS + INSTRUMENT_RECORD_SIZE * (n - 1)];
        const std::uint8_t bytes[13] = {static_cast<std::uint8_t>(n * 2),
                                        0x21,
                                        0x31,
                                        0xF4,
                                        0xF3,
                                        0x24,
                                        0x15,
                                        static_cast<std::uint8_t>(n & 3),
                                        0x00,
                                        static_cast<std::uint8_t>(0x40 | (n * 5)),
                                        static_cast<std::uint8_t>(n * 3),
                                        static_cast<std::uint8_t>(n % 2 ? 1 + n * 8 : 0),
                                        2};
        for (int i = 0; i < 13; ++i)
            record[i] = bytes[i];
    }
    // Arpeggio lists at 9 and 25: notes up and down, a waveform, a volume and a loop.
    const std::uint8_t lists[][2] = {{0, 0},   {0, 4},    {0, 7}, {21, 12}, {252, 50}, {0, 7},
                                     {254, 9}, {0, 0},    {0, 0}, {0, 0},   {0, 0},    {0, 0},
                                     {0, 0},   {0, 0},    {0, 0}, {0, 0},   {0, 3},    {0, 5},
                                     {0, 10},  {251, 60}, {0, 0}, {253, 0}, {0, 12},   {254, 25}};
    // Commands and values lie in two parallel areas under the same index. Entry 0 lands at 9 and
    // entry 16 at 25, so moving a list means changing the instrument bytes and the 254 entries,
    // whose values are those starts.
    for (int i = 0; i < 24; ++i) {
        module[MODULE_ARPEGGIO_COMMANDS + 9 + i] = lists[i][0];
        module[MODULE_ARPEGGIO_VALUES + 9 + i] = lists[i][1];
    }
    // The first number of each pair shares a byte with the instrument, so it must fit in four
    // bits; the second fills a byte of its own.
    const std::uint8_t effects[8][2] = {{0x0, 0x47}, {0x1, 0x03}, {0x4, 0x38}, {0xA, 0x04},
                                        {0x3, 0x20}, {0xC, 0x30}, {0x2, 0x02}, {0x6, 0x21}};
    // Runs on across patterns and is raised before use, so track numbers start at 1: pattern 1,
    // channel 0 gets track 10, whose cells begin at TRACK_SIZE * 9.
    int track = 0;
    for (int pattern = 0; pattern < PATTERNS; ++pattern) {
        module[MODULE_ORDER_LIST + pattern] = static_cast<std::uint8_t>(pattern);
        for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
            ++track;
            module[MODULE_TRACK_ORDER + CHANNEL_COUNT * pattern + channel] =
                static_cast<std::uint8_t>(track);
            for (int row = 0; row < ROWS_PER_TRACK; ++row) {
                // Notes stay within 20 to 79, so the shift below still fits a byte. Row 10,
                // channel 2, pattern 1 gives 20 + 83 % 60 = 43, instrument 1 and effect 5, stored
                // as 86, 0x1C, 0x30.
                int note = 20 + (row * 7 + channel * 5 + pattern * 3) % 60;
                int instrument = 1 + (row + channel) % 4;
                const std::uint8_t* effect = effects[(row + channel + pattern) % 8];
                std::uint8_t* cell = &module[MODULE_TRACKS + TRACK_SIZE * (track - 1) + 3 * row];
                cell[0] = static_cast<std::uint8_t>(note << 1);
                cell[1] = static_cast<std::uint8_t>((instrument << 4) | effect[0]);
                cell[2] = effect[1];
            }
        }
    }
    return module;
}

// The context must point to a 64-bit counter that lives as long as writes can arrive; the write
// itself is ignored.
void countWrite(void* context, std::uint64_t, std::uint8_t, std::uint8_t) {
    ++*static_cast<std::uint64_t*>(context);
}

// Sets up one player outside the timed loop, then times single ticks. The image stays owned by the
// caller, which keeps it alive for the whole call.
void tickModule(benchmark::State& state, const std::uint8_t* image, std::size_t size) {
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, nullptr);
    std::uint64_t writes = 0;
    MusicPlayer player;
    player.machine = machine.get();
    musicService(player, MUSIC_INIT);
    MusicArgs args;
    args.module = image;
    args.moduleSize = size;
    if (!musicService(player, MUSIC_LOAD_MODULE, args).ok ||
        !musicService(player, MUSIC_START, args).ok) {
        state.SkipWithError("the module does not load");
        return;
    }
    setMasterVolume(player, 63);
    // Attached only after loading, starting and setting the volume, so that the register writes of
    // the set-up do not count towards the ticks.
    if (!oplAddListener(machine->opl, countWrite, &writes)) {
        state.SkipWithError("no room for a listener");
        return;
    }
    const std::uint64_t startTime = machine->time;
    // Nothing is reset between iterations: each tick carries on from the last, so the figures
    // average over the stretch of music played, not one repeated tick.
    for (auto _ : state)
        musicService(player, MUSIC_TICK);
    // The total is divided by the iterations: 5,000 writes over 1,000 ticks would show as 5.
    state.counters["chip_writes_per_tick"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
    state.counters["machine_us_per_tick"] = benchmark::Counter(
        static_cast<double>(machine->time - startTime), benchmark::Counter::kAvgIterations);
}

// An empty string from the validator means the built module is well formed; otherwise its text
// becomes the reason for the skip and nothing is timed.
void BM_MusicTickDense(benchmark::State& state) {
    std::vector<std::uint8_t> module = denseModule();
    std::string fault = validateModule(module);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    tickModule(state, module.data(), module.size());
}
BENCHMARK(BM_MusicTickDense)->Unit(benchmark::kMicrosecond);

void BM_MusicTickSong(benchmark::State& state) {
    tickModule(state, embeddedModule(), embeddedModuleSize());
}
BENCHMARK(BM_MusicTickSong)->Unit(benchmark::kMicrosecond);

}  // namespace
