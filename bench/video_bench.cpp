// The video room's per-frame work and its start-up: the background step, a busy frame of
// sprites, and making the two cloud maps.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/random.h"
#include "video/back_buffer.h"
#include "video/background.h"
#include "video/cloud_maps.h"
#include "video/sprites.h"

namespace {

struct MadeMaps {
    std::unique_ptr<CloudMaps> maps = std::make_unique<CloudMaps>();
    MadeMaps() {
        CloudRandomState random;
        generateCloudMap(maps->cloudMapA, random);
        generateCloudMap(maps->cloudMapB, random);
        reduceCloudMaps(*maps);
    }
};

void DrawBackground(benchmark::State& state) {
    MadeMaps made;
    auto background = std::make_unique<Background>();
    auto backBuffer = std::make_unique<BackBuffer>();
    GameRandomState random;
    seedStars(*background, random);
    resetBackgroundScroll(*background);
    for (auto _ : state) {
        drawBackground(*background, *backBuffer, *made.maps);
        benchmark::DoNotOptimize(backBuffer->pixels.data());
        benchmark::ClobberMemory();
    }
    // Bytes of the picture written: the view once, the composed picture once.
    state.SetBytesProcessed(state.iterations() * 2 * VIEW_WIDTH * BACKBUFFER_HEIGHT);
}
BENCHMARK(DrawBackground)->Unit(benchmark::kMicrosecond);

// 120 sprites in one frame, as a full play field would have: ship, enemies, shots of both
// sides, capsules and explosions, spread over the field and partly clipped at its edges.
void DrawSpritesBusyFrame(benchmark::State& state) {
    auto backBuffer = std::make_unique<BackBuffer>();
    struct Placed {
        std::int16_t x, y;
        std::uint16_t frame;
    };
    std::array<Placed, 120> sprites{};
    GameRandomState random;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const std::uint16_t r1 = gameRandom(random);
        const std::uint16_t r2 = gameRandom(random);
        sprites[i] = {static_cast<std::int16_t>(1 + r1 % 351),
                      static_cast<std::int16_t>(static_cast<int>(r2 % 192) - 22),
                      static_cast<std::uint16_t>(1 + i % 79)};
    }
    for (auto _ : state) {
        for (const Placed& s : sprites)
            drawSprite(*backBuffer, s.x, s.y, s.frame);
        benchmark::DoNotOptimize(backBuffer->pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["sprites/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * sprites.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(DrawSpritesBusyFrame)->Unit(benchmark::kMicrosecond);

void MakeCloudMaps(benchmark::State& state) {
    for (auto _ : state) {
        MadeMaps made;
        benchmark::DoNotOptimize(made.maps->cloudMapB[4321]);
    }
}
BENCHMARK(MakeCloudMaps)->Unit(benchmark::kMillisecond);

void ComputeSpriteBoxes(benchmark::State& state) {
    SpriteBoxes boxes;
    for (auto _ : state) {
        computeSpriteBoxes(boxes, spriteBank());
        benchmark::DoNotOptimize(boxes.data());
    }
}
BENCHMARK(ComputeSpriteBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
