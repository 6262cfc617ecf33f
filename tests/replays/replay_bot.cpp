// Plays the recorded games of this folder and writes their key scripts: a player that looks
// ahead. Every few passes it tries each way of steering on copies of the running game and takes
// the one that keeps the ship alive and nearest to where it wants to be (level with the nearest
// enemy, or on a capsule). Each story adds its own moves: when to pause, which power-ups to take
// and when to stop dodging and lose lives. Run it by hand after a change that is meant to alter
// the game, then check the new scripts with the trace and record their digests
// (tests/replays/README.md):
//
//   build/tests/quorven_replay_bot tests/replays
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "world/ship.h"
#include "world/waves.h"

namespace {

enum Key { CTRL, ALT, SPACE, UP, DOWN, LEFT, RIGHT, KEY_COUNT };
const char* const KEY_NAMES[KEY_COUNT] = {"ctrl", "alt", "space", "up", "down", "left", "right"};

// A running game with its own machine and host, that can be copied for a look ahead.
struct Run {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    HeadlessHost host;
    std::unique_ptr<Game> game;
    bool held[KEY_COUNT] = {};

    Run() {
        resetMachine(*machine, &host);
        game = std::make_unique<Game>(*machine);
    }

    std::unique_ptr<Run> copy() const {
        auto other = std::make_unique<Run>();
        other->host = host;
        *other->machine = *machine;
        other->machine->host = &other->host;
        Game& g = *other->game;
        g.frame = game->frame;
        g.keyboard = game->keyboard;
        g.video = game->video;
        g.world = game->world;
        g.screens = game->screens;
        g.music = game->music;
        g.music.machine = other->machine.get();
        // The interrupt handlers were registered with this game and its player as context.
        for (int i = 0; i < other->machine->handlerCount; ++i) {
            HandlerEntry& entry = other->machine->handlers[i];
            if (entry.context == game.get()) entry.context = &g;
            if (entry.context == &game->music) entry.context = &g.music;
        }
        std::copy(std::begin(held), std::end(held), std::begin(other->held));
        return other;
    }

    // The retrace the next pass starts at (key events stamped with it reach that pass).
    std::uint64_t nextRetrace() const { return machine->vga.retraceSeen + 1; }

    // Presses or releases a key at retrace r; returns the key-script line.
    std::string set(Key key, bool down, std::uint64_t r) {
        if (held[key] == down) return "";
        held[key] = down;
        std::string line = std::to_string(r) + (down ? " +" : " -") + KEY_NAMES[key] + "\n";
        std::vector<KeyEvent> events;
        KeyScriptError error;
        if (!parseKeyScript(line, events, error)) std::abort();
        host.keys.script.insert(host.keys.script.end(), events.begin(), events.end());
        return line;
    }

    void pass() { runFramePass(*game); }
    const WorldState& world() const { return game->world; }
};

struct Steer {
    int vertical;    // -1 up, 0, 1 down
    int horizontal;  // -1 left, 0, 1 right
};

std::string steer(Run& run, Steer s, std::uint64_t r) {
    return run.set(UP, s.vertical < 0, r) + run.set(DOWN, s.vertical > 0, r) +
           run.set(LEFT, s.horizontal < 0, r) + run.set(RIGHT, s.horizontal > 0, r);
}

bool shipLost(const Run& before, const Run& after) {
    return after.world().counters.lives < before.world().counters.lives ||
           after.world().ship.shipState == SHIP_DEAD;
}

// Where the player wants the ship: on a capsule, else level with the nearest enemy in front,
// a little way in from the left edge.
void target(const Run& run, int& tx, int& ty) {
    const Pools& pools = run.world().pools;
    tx = 40;
    ty = 80;
    int best = 100000;
    for (std::uint16_t i = 0; i < pools.capsulePool.count; ++i) {
        int x = fixedInt(pools.capsulePool[i].x), y = fixedInt(pools.capsulePool[i].y);
        if (x < 0 || x > 290 || y < 0 || y > 150) continue;
        tx = std::clamp(x, 20, 200);
        ty = y;
        return;
    }
    for (std::uint16_t i = 0; i < pools.enemyPool.count; ++i) {
        int x = fixedInt(pools.enemyPool[i].x), y = fixedInt(pools.enemyPool[i].y);
        if (x < 40 || x > 310 || y < -10 || y > 160) continue;
        if (x < best) {
            best = x;
            ty = y + 1;  // the plain shot's rows meet the middle of the enemy's
        }
    }
}

constexpr int DECISION_PASSES = 4;
constexpr int LOOK_AHEAD_PASSES = 32;

// The steering to hold for the next few passes: every choice (a direction held for a few passes
// or for longer, then no steering) is tried on a copy of the game.
Steer choose(const Run& run, bool reckless) {
    const Steer choices[9] = {{0, 0},   {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                              {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const int holds[2] = {DECISION_PASSES, 3 * DECISION_PASSES};
    int tx, ty;
    target(run, tx, ty);
    Steer best = choices[0];
    double bestScore = -1e18;
    for (const Steer& s : choices) {
        for (int hold : holds) {
            if (hold != holds[0] && s.vertical == 0 && s.horizontal == 0) continue;
            auto trial = run.copy();
            steer(*trial, s, trial->nextRetrace());
            int survived = 0;
            bool lost = false;
            for (; survived < LOOK_AHEAD_PASSES; ++survived) {
                if (survived == hold) steer(*trial, {0, 0}, trial->nextRetrace());
                trial->pass();
                if (shipLost(run, *trial)) {
                    lost = true;
                    break;
                }
            }
            const Pools& pools = trial->world().pools;
            double score = 0;
            if (pools.shipPool.count == 1) {
                int x = fixedInt(pools.shipPool[0].x), y = fixedInt(pools.shipPool[0].y);
                // Shots from anywhere within a few rows of the target's hit it.
                score = -std::abs(x - tx) - 4.0 * std::max(0, std::abs(y - ty) - 4);
            }
            if (reckless) score = -score;
            if (lost && !reckless) score -= 100000 - 1000 * survived;
            if (!lost && reckless) score -= 1000;
            if (score > bestScore) {
                bestScore = score;
                best = s;
            }
        }
    }
    return best;
}

// One recorded game: how long it runs and what the player does besides steering.
struct Story {
    const char* name;
    const char* summary;
    std::uint64_t frames;
    std::vector<std::uint64_t> pauses;  // passes at which Space is held for PAUSE_RETRACES
    std::vector<std::uint64_t>
        reckless;               // passes from which the player stops dodging, until a loss
    std::vector<int> powerUps;  // the slots (1..6) to activate, in turn; 4 is the special
};

constexpr std::uint64_t PAUSE_RETRACES = 210;

void play(const Story& story, const std::string& folder) {
    Run run;
    std::string script = std::string("# ") + story.summary + "\n";
    startUp(*run.game);
    startMusic(*run.game);
    std::size_t nextPowerUp = 0;
    bool reckless = false;
    std::size_t nextReckless = 0;
    std::int16_t livesAtReckless = 0;
    std::uint64_t wantPauseAt = 0;
    Steer current{0, 0};
    for (std::uint64_t pass = 0; run.nextRetrace() < story.frames - 2; ++pass) {
        const std::uint64_t r = run.nextRetrace();
        Game& g = *run.game;
        std::uint16_t state = g.frame.gameState;
        if (state == TITLE) {
            script += steer(run, {0, 0}, r) + run.set(ALT, false, r) + run.set(SPACE, false, r) +
                      run.set(CTRL, pass % 120 == 60, r);
        } else if (state == GAME_OVER) {
            script += steer(run, {0, 0}, r) + run.set(CTRL, false, r) + run.set(ALT, false, r) +
                      run.set(SPACE, pass % 140 == 100, r);
        } else {
            script += run.set(CTRL, true, r);
            for (std::uint64_t p : story.pauses)
                if (pass == p) wantPauseAt = r;
            if (nextReckless < story.reckless.size() && pass >= story.reckless[nextReckless] &&
                !reckless) {
                reckless = true;
                livesAtReckless = g.world.counters.lives;
                ++nextReckless;
            }
            if (reckless && g.world.counters.lives < livesAtReckless) reckless = false;
            // Power-ups: Alt when the planned slot is highlighted (the special is held a while).
            const WeaponState& weapons = g.world.weapons;
            bool alt = false;
            if (!run.held[ALT] && nextPowerUp < story.powerUps.size() &&
                weapons.selectedSlot == story.powerUps[nextPowerUp] &&
                g.world.ship.shipState == SHIP_ACTIVE) {
                alt = true;
                ++nextPowerUp;
            }
            script += run.set(ALT, alt, r);
            if (g.world.ship.shipState == SHIP_ACTIVE && pass % DECISION_PASSES == 0)
                current = choose(run, reckless);
            if (g.world.ship.shipState != SHIP_ACTIVE) current = {0, 0};
            script += steer(run, current, r);
            // A pause: Space held for a while, then released (the last events of this pass,
            // since the release comes later than everything else).
            if (wantPauseAt != 0 && g.world.ship.shipState == SHIP_ACTIVE) {
                script += run.set(SPACE, true, r);
                script += run.set(SPACE, false, r + PAUSE_RETRACES);
                wantPauseAt = 0;
            }
        }
        run.pass();
    }
    std::ofstream out(folder + "/" + story.name + ".keys");
    out << script;
    std::printf("%s: %llu frames, wave %d, score %u, %zu of %zu power-ups\n", story.name,
                static_cast<unsigned long long>(story.frames),
                waveIndex(run.world().waves.currentWave), run.world().counters.score, nextPowerUp,
                story.powerUps.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorven_replay_bot FOLDER\n");
        return 2;
    }
    const Story stories[] = {
        {"opening",
         "Two pauses in the first wave, the speed and the main gun taken; from pass 6000 the ship "
         "stops dodging now and then and loses lives, games end and new ones start from the "
         "title.",
         14700,
         {1500, 4200},
         {6000, 6600, 7200},
         {1, 2, 2}},
        {"arsenal",
         "Every power-up in turn (main gun, side gun, homing, shield, speed, the special) over "
         "several games, a pause, and one game that reaches the tenth wave.",
         16800,
         {5000},
         {9000, 14000},
         {2, 2, 3, 5, 6, 1, 2, 2, 3, 4, 1, 1, 5, 6}},
        {"long_game",
         "Three games and a half of five minutes: the side gun to its last level, homing and "
         "shield again and again, deep into the wave script, with a pause late on.",
         21000,
         {15000},
         {},
         {2, 2, 2, 3, 3, 5, 6, 2, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5}},
    };
    for (const Story& story : stories)
        play(story, argv[1]);
    return 0;
}
