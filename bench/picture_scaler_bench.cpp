// The window's picture made without a graphics card: palette expansion and enlargement of one
// frame to the window's size, the work the window host does each retrace on such machines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/picture_scaler.h"

namespace {

void BM_ScalePicture(benchmark::State& state) {
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    std::vector<std::uint8_t> video(320 * 200), dac(768);
    for (std::size_t i = 0; i < video.size(); ++i)
        video[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    for (std::size_t i = 0; i < dac.size(); ++i)
        dac[i] = static_cast<std::uint8_t>(i % 64);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    PictureScaler scaler;
    for (auto _ : state) {
        std::uint32_t colours[256];
        expandPalette(dac.data(), colours);
        scalePicture(scaler, video.data(), colours, width, height, out.data(), width * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size() * 4));
}
BENCHMARK(BM_ScalePicture)
    ->Args({960, 720})
    ->Args({1280, 960})
    ->Args({1600, 1200})
    ->Args({1920, 1440});

}  // namespace
