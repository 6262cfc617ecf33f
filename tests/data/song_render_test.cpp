// The song as it sounds: the game's player drives the chip model for one whole pass and the start
// of the next, and the output is measured pattern by pattern and channel by channel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine.h"
#include "music/embedded_module.h"
#include "music/player_services.h"
#include "opl2/ym3812.h"

namespace {

constexpr int TICKS_PER_PATTERN = 64 * 6;
constexpr int SONG_TICKS = 22 * TICKS_PER_PATTERN;  // 8,448 frames
constexpr int ALL_CHANNELS = 0x1FF;

struct StampedWrite {
    std::uint64_t time;
    std::uint8_t reg;
    std::uint8_t value;
};

struct Recording {
    std::vector<StampedWrite> writes;
    MusicPosition afterOnePass;
};

// Starts the song as the game does and ticks it once per retrace for `ticks` frames.
Recording record(int ticks) {
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, nullptr);
    Recording recording;
    EXPECT_TRUE(oplAddListener(
        machine->opl,
        [](void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
            static_cast<std::vector<StampedWrite>*>(context)->push_back({time, reg, value});
        },
        &recording.writes));
    MusicPlayer player;
    player.machine = machine.get();
    musicService(player, MUSIC_INIT);
    MusicArgs load;
    load.module = embeddedModule();
    load.moduleSize = embeddedModuleSize();
    EXPECT_TRUE(musicService(player, MUSIC_LOAD_MODULE, load).ok);
    EXPECT_TRUE(musicService(player, MUSIC_START, MusicArgs{}).ok);
    setMasterVolume(player, 63);
    for (int k = 1; k <= ticks; ++k) {
        // The frame loop's tick comes at each retrace; the chip writes between are stamped
        // with the time the player's port accesses take.
        machine->time = std::max(machine->time, retraceStart(static_cast<std::uint64_t>(k)));
        musicService(player, MUSIC_TICK);
        if (k == SONG_TICKS) recording.afterOnePass = musicPosition(player, 0);
    }
    return recording;
}

std::uint64_t sampleAt(std::uint64_t timeUs) {
    return timeUs * OPL_CLOCK_HZ / (OPL_CLOCKS_PER_SAMPLE * 1000000ull);
}

// The chip's output for the recording, with only the channels in `channels` (bit c = channel c)
// allowed to key on.
std::vector<std::int16_t> render(const Recording& recording, unsigned channels, int ticks) {
    auto chip = std::make_unique<Ym3812>();
    ym3812Reset(*chip);
    std::vector<std::int16_t> out;
    auto generateTo = [&](std::uint64_t sample) {
        if (sample <= out.size()) return;
        std::size_t from = out.size();
        out.resize(sample);
        ym3812Generate(*chip, out.data() + from, sample - from);
    };
    for (const StampedWrite& write : recording.writes) {
        generateTo(sampleAt(write.time));
        std::uint8_t value = write.value;
        if (write.reg >= 0xB0 && write.reg <= 0xB8 && !(channels >> (write.reg - 0xB0) & 1))
            value &= 0xDF;
        ym3812Write(*chip, write.reg, value);
    }
    generateTo(sampleAt(retraceStart(static_cast<std::uint64_t>(ticks) + 1)));
    return out;
}

// Level of the samples of order position `position` (counted on from the first), in dB below
// full scale.
double patternLevel(const std::vector<std::int16_t>& samples, int position) {
    std::size_t from =
        sampleAt(retraceStart(1 + static_cast<std::uint64_t>(position) * TICKS_PER_PATTERN));
    std::size_t to =
        sampleAt(retraceStart(1 + static_cast<std::uint64_t>(position + 1) * TICKS_PER_PATTERN));
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return 20 * std::log10(std::sqrt(sum / static_cast<double>(to - from)) / 32768 + 1e-9);
}

class SongRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        recording = new Recording(record(SONG_TICKS + TICKS_PER_PATTERN));
        mix = new std::vector<std::int16_t>(
            render(*recording, ALL_CHANNELS, SONG_TICKS + TICKS_PER_PATTERN));
    }
    static void TearDownTestSuite() {
        delete recording;
        delete mix;
    }
    static Recording* recording;
    static std::vector<std::int16_t>* mix;
};

Recording* SongRender::recording = nullptr;
std::vector<std::int16_t>* SongRender::mix = nullptr;

TEST_F(SongRender, EveryPatternIsHeardAndNothingClips) {
    for (int position = 0; position < 22; ++position)
        EXPECT_GT(patternLevel(*mix, position), -30.0) << "order position " << position;
    int peak = 0;
    for (std::int16_t sample : *mix)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    // The DAC limits sums beyond 16 bits; the song stays well inside them.
    EXPECT_LT(peak, 28000);
}

TEST_F(SongRender, EveryChannelIsHeard) {
    for (int channel = 0; channel < 9; ++channel) {
        std::vector<std::int16_t> alone = render(*recording, 1u << channel, SONG_TICKS);
        double loudest = -200;
        for (int position = 0; position < 22; ++position)
            loudest = std::max(loudest, patternLevel(alone, position));
        EXPECT_GT(loudest, -42.0) << "channel " << channel;
    }
}

TEST_F(SongRender, ReturnsToItsOpeningAfter8448Frames) {
    EXPECT_EQ(recording->afterOnePass.orderPosition, 0);
    EXPECT_EQ(recording->afterOnePass.row, 0);
    EXPECT_EQ(recording->afterOnePass.tick, 0);
    // The intro played again sounds as it did the first time.
    EXPECT_NEAR(patternLevel(*mix, 22), patternLevel(*mix, 0), 1.0);
}

}  // namespace
