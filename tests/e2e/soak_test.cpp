// A long game under a pseudo-random key script: fire, steer, power-ups, pauses, game over and
// new games, with the world's invariants checked after every pass. Built with
// -DQUORVEN_SANITIZE=ON it runs under AddressSanitizer and UndefinedBehaviorSanitizer;
// QUORVEN_SOAK_FRAMES sets its length (the suite's default is shorter than a full soak).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "frame/frame_loop.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "world/ship.h"
#include "world/waves.h"

namespace {

constexpr std::uint64_t DEFAULT_SOAK_FRAMES = 40000;

std::uint64_t soakFrames() {
    const char* text = std::getenv("QUORVEN_SOAK_FRAMES");
    return text ? std::strtoull(text, nullptr, 10) : DEFAULT_SOAK_FRAMES;
}

// A small fixed generator of its own, so that the script does not depend on the game's.
struct ScriptRandom {
    std::uint32_t state;
    std::uint32_t next(std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    }
};

// Segments of 4..43 frames, each holding a random choice of keys: Ctrl most of the time, an
// arrow or two, now and then Alt; Space is tapped now and then (a pause in play, the way back
// to the title after a game over).
std::string randomKeyScript(std::uint64_t frames, std::uint32_t seed) {
    const char* const keys[] = {"ctrl", "alt", "up", "down", "left", "right"};
    ScriptRandom random{seed};
    std::string script;
    bool held[6] = {};
    for (std::uint64_t r = 2; r + 50 < frames;) {
        bool want[6] = {};
        want[0] = random.next(10) < 8;
        want[1] = random.next(5) == 0;
        std::uint32_t vertical = random.next(3);
        std::uint32_t horizontal = random.next(3);
        want[2] = vertical == 1;
        want[3] = vertical == 2;
        want[4] = horizontal == 1;
        want[5] = horizontal == 2;
        for (int k = 0; k < 6; ++k)
            if (want[k] != held[k]) {
                script += std::to_string(r) + (want[k] ? " +" : " -") + keys[k] + "\n";
                held[k] = want[k];
            }
        if (random.next(12) == 0) {
            script += std::to_string(r + 1) + " +space\n";
            script += std::to_string(r + 2 + random.next(3)) + " -space\n";
        }
        r += 4 + random.next(40);
    }
    return script;
}

struct SoakReport {
    bool sheltered = false;  // the observer raises the shield and refills the lives every pass
    int highestWave = 0;
    int gamesStarted = 0;
    int gameOvers = 0;
    std::uint32_t bestScore = 0;
    std::uint16_t previousState = TITLE;
    std::uint64_t passes = 0;
    std::uint64_t previousRetrace = 0;  // the retrace that started the previous pass
    bool previousEndedInTime = false;   // the previous pass ended before the next retrace began
    std::uint64_t faults = 0;
    std::string firstFault;
};

void fault(SoakReport& report, const Game& game, const char* what) {
    if (report.faults++ == 0)
        report.firstFault = std::string(what) + " at pass " + std::to_string(game.frame.passNumber);
}

void checkPass(void* context, const Game& game) {
    auto& report = *static_cast<SoakReport*>(context);
    ++report.passes;
    const WorldState& world = game.world;
    const Pools& pools = world.pools;
    for (std::uint16_t count :
         {pools.explosionPool.count, pools.enemyPool.count, pools.capsulePool.count,
          pools.playerShotPool.count, pools.enemyShotPool.count})
        if (count > POOL_CAPACITY) fault(report, game, "a pool beyond its capacity");
    if (pools.shipPool.count > 1) fault(report, game, "more than one ship");
    const WeaponState& weapons = world.weapons;
    if (weapons.selectedSlot > POWER_SLOTS) fault(report, game, "selectedSlot beyond 6");
    if (weapons.highlightPhase >= 80 || weapons.highlightPhase % 2 != 0)
        fault(report, game, "highlightPhase out of its cycle");
    if (weapons.mainLevel > 4 || weapons.sideLevel > 2 || weapons.homingLevel > 1 ||
        weapons.shieldLevel > 1)
        fault(report, game, "a weapon level out of range");
    for (const PowerSlot& slot : weapons.powerSlots)
        if (slot.level < -1 || slot.level >= static_cast<int>(slot.maxLevel) ||
            slot.nextLevel > slot.maxLevel)
            fault(report, game, "a slot level out of range");
    for (std::uint16_t i = 0; i < pools.playerShotPool.count; ++i) {
        const Shot& shot = pools.playerShotPool[i];
        if (shot.kind != 0 && shot.kind != 1 && shot.kind != 2 && shot.kind != 4)
            fault(report, game, "a player shot of unknown kind");
        if (shot.homingFrames < 0 || shot.homingFrames > 280)
            fault(report, game, "homing frames out of range");
    }
    if (game.frame.gameState > GAME_OVER) fault(report, game, "an unknown game state");
    // The frame loop keeps pace with the display: a pass that ended before the next retrace (no
    // pause held it) is followed by a pass that starts at that retrace, never one later.
    if (report.previousEndedInTime && game.machine.vga.retraceSeen != report.previousRetrace + 1)
        fault(report, game, "a retrace skipped between two passes");
    report.previousRetrace = game.machine.vga.retraceSeen;
    report.previousEndedInTime = game.machine.time < retraceStart(game.machine.vga.retraceSeen + 1);
    if (game.frame.gameState == PLAYING && report.previousState == TITLE) ++report.gamesStarted;
    if (game.frame.gameState == GAME_OVER && report.previousState == PLAYING) ++report.gameOvers;
    report.previousState = game.frame.gameState;
    if (game.frame.gameState == PLAYING)
        report.highestWave = std::max(report.highestWave, waveIndex(world.waves.currentWave) + 1);
    report.bestScore = std::max(report.bestScore, world.counters.score);
    if (report.sheltered) {
        Game& changed = const_cast<Game&>(game);
        changed.world.weapons.shieldLevel = 1;
        changed.world.counters.lives = START_LIVES;
    }
}

SoakReport soak(std::uint64_t frames, bool sheltered, std::uint32_t seed = 12345) {
    HeadlessHost host;
    KeyScriptError error;
    EXPECT_TRUE(parseKeyScript(randomKeyScript(frames, seed), host.keys.script, error))
        << error.line << ": " << error.fault;
    host.frames = frames;
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, &host);
    auto game = std::make_unique<Game>(*machine);
    SoakReport report;
    report.sheltered = sheltered;
    game->passObserver = checkPass;
    game->passObserverContext = &report;
    int exitCode = runProgramToEnd(*game);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(report.faults, 0u) << report.firstFault;
    std::cout << "soak" << (sheltered ? " sheltered" : "") << " (seed " << seed
              << "): " << report.passes << " passes, " << report.gamesStarted << " games started, "
              << report.gameOvers << " game overs, highest wave " << report.highestWave
              << ", best score " << report.bestScore << "\n";
    return report;
}

}  // namespace

TEST(Soak, ALongRandomGameKeepsEveryInvariantAndEndsCleanly) {
    SoakReport report = soak(soakFrames(), false);
    EXPECT_GT(report.gamesStarted, 1);
    EXPECT_GT(report.bestScore, 0u);
}

// The same script with the shield kept up and the lives refilled by the test, so that one game
// lives through every wave of the script (ramming what it does not shoot).
TEST(Soak, AShelteredGameReachesTheEndOfTheWaveScript) {
    SoakReport report = soak(soakFrames(), true);
    EXPECT_EQ(report.highestWave, WAVE_COUNT + 1);  // the end marker
}

// Games whose scripts once met the machine's skipped retrace (a status read ending at the very
// end of the retrace pulse, right after a timer interrupt): each pass must still start at the
// retrace after the previous one (checked after every pass).
TEST(Soak, RandomGamesNeverSkipARetrace) {
    for (std::uint32_t seed : {25u, 155u, 162u}) {
        SoakReport report = soak(soakFrames(), false, seed);
        EXPECT_GT(report.gamesStarted, 1) << seed;
    }
}
