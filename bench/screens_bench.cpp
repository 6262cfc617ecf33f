// The screens' per-frame drawing: the status strip straight into video memory (1,920 pixels),
// the credits page of every title frame and the get-ready banner, each into the back buffer.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"
#include "screens/big_text.h"
#include "screens/status_line.h"

namespace {

// BenchGame prepares a game without a host and fills the status line with a label and two scores,
// so that the strip has glyphs to draw. Each benchmark builds its own, sets the state its screen
// needs and then repeats the drawing call alone.
struct BenchGame {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;
    BenchGame() {
        resetMachine(*machine, nullptr);
        game = std::make_unique<Game>(*machine);
        writeStatusLabel(game->screens.statusLine);
        writeNumberGlyphs(game->screens.statusLine, 1234560, SCORE_LAST_CELL);
        writeNumberGlyphs(game->screens.statusLine, 99999999, HIGH_SCORE_LAST_CELL);
    }
};

void DrawStatusLine(benchmark::State& state) {
    BenchGame run;
    for (auto _ : state) {
        drawStatusLine(run.game->screens.statusLine, videoMemory(*run.machine));
        // Makes the compiler treat the pixels as read, so that it cannot drop the drawing.
        benchmark::ClobberMemory();
    }
    // One byte a pixel over six rows: 320 * 6 = 1,920 bytes per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * SCREEN_WIDTH * 6);
}
BENCHMARK(DrawStatusLine);

void DrawCreditsPage(benchmark::State& state) {
    BenchGame run;
    for (auto _ : state) {
        drawCreditsPage(*run.game);
        // Steps through phases 0 to 59 and back to 0, so the time is averaged over the colour
        // cycle.
        run.game->frame.colourPhase = (run.game->frame.colourPhase + 1) % 60;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawCreditsPage);

void DrawLivesBanner(benchmark::State& state) {
    BenchGame run;
    run.game->world.ship.shipState = SHIP_ENTERING;
    run.game->world.counters.lives = 3;
    for (auto _ : state) {
        drawLivesBanner(*run.game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawLivesBanner);

}  // namespace
