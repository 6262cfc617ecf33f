// The game allocates nothing while it runs: every operator new of this test binary is counted,
// and thousands of busy passes of a recorded game (ships, shots, waves, power-ups, music) after
// start-up must make none.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/output_file.h"
#include "app/trace.h"
#include "frame/frame_loop.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "support/run_binary.h"
#include "world/waves.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// The recorded game, started up, in a fresh machine and host.
struct RecordedGame {
    HeadlessHost host;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;
};

void startRecordedGame(RecordedGame& run) {
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(readFile(QUORVEN_SOURCE_DIR "/tests/replays/arsenal.keys"),
                               run.host.keys.script, error))
        << error.line << ": " << error.fault;
    // The host's list of held keys is the host's, not the game's: given its room beforehand.
    run.host.keys.heldOrder.reserve(64);
    resetMachine(*run.machine, &run.host);
    run.game = std::make_unique<Game>(*run.machine);
    startUp(*run.game);
    startMusic(*run.game);
}

TEST(Allocation, ATracedRunAllocatesNothingAPassOnceItsLineHasRoom) {
    RecordedGame run;
    ASSERT_NO_FATAL_FAILURE(startRecordedGame(run));
    OutputFile trace;
    std::string error;
    ASSERT_TRUE(openOutput(trace, makeTempDir() + "/trace.jsonl", error)) << error;
    TraceWriter writer{&trace, {}};
    run.game->passObserver = writeTracePass;
    run.game->passObserverContext = &writer;
    runFramePass(*run.game);  // the first line takes its room, the file its buffer
    allocations = 0;
    counting = true;
    for (int pass = 0; pass < 12000; ++pass)
        runFramePass(*run.game);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_TRUE(commitOutput(trace, error)) << error;
}

TEST(Allocation, ThousandsOfBusyPassesAllocateNothingAfterStartUp) {
    RecordedGame run;
    ASSERT_NO_FATAL_FAILURE(startRecordedGame(run));
    Game* game = run.game.get();
    constexpr int PASSES = 12000;
    int busiest = 0;  // the most enemies and shots in one pass
    int highestWave = 0;
    allocations = 0;
    counting = true;
    for (int pass = 0; pass < PASSES; ++pass) {
        runFramePass(*game);
        const Pools& pools = game->world.pools;
        busiest = std::max<int>(busiest, pools.enemyPool.count + pools.playerShotPool.count +
                                             pools.enemyShotPool.count);
        highestWave = std::max(highestWave, waveIndex(game->world.waves.currentWave));
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GE(busiest, 20) << "the passes were not busy";
    EXPECT_GE(highestWave, 3) << "the game did not get far";
}
