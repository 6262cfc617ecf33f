// The three weapons, their fire rates and shots, and the power-up bar's slots, timers and icons.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "combat_fixture.h"
#include "generated/power_icons.h"
#include "world/collisions.h"
#include "world/power_bar.h"

namespace {

// Plays the ship's weapons and the power-up bar through a CombatGame and checks shots, cooldowns,
// slot timers and the pixels drawn. fireWeapons makes shots when a cooldown is 0 and
// countDownWeapons lowers the cooldowns; holdFire runs the two in play order. Power-ups enter
// either directly through setLevel or by selecting a slot and calling activatePowerUp, after which
// each updatePowerBar call draws the bar and then runs its timers. Slots are indexed from 0, but
// selectedSlot counts from 1, with 0 for no selection.
struct Fired {
    int frame;
    Shot shot;
};

// Holds Ctrl for `frames` play frames (the controls before the cooldown step) and collects every
// shot made, emptying the pool after each frame so that it never fills.
std::vector<Fired> holdFire(CombatGame& g, int frames) {
    std::vector<Fired> fired;
    for (int f = 0; f < frames; ++f) {
        // Firing comes before the countdown, so a cooldown of 40 at the start reaches 0 after
        // frames 0 to 39 and the shot falls in frame 40. The cooldown reloaded by that shot is
        // lowered in the same frame, which keeps shots exactly one delay apart.
        fireWeapons(*g);
        ObjectPool<Shot>& shots = g.pools().playerShotPool;
        for (std::uint16_t i = 0; i < shots.count; ++i)
            fired.push_back({f, shots[i]});
        // The shots were copied into fired above, so clearing the pool does not touch them.
        shots.clear();
        countDownWeapons(*g);
    }
    return fired;
}

// Gives the slot its active level (0-based) as an activation would, without the selection.
void setLevel(CombatGame& g, int slot, int level) {
    // A level of -1 stands for an idle slot. applyPowerUp turns the slot's level into weapon
    // settings, which count one higher: slot level 0 gives mainLevel 1.
    g.weapons().powerSlots[slot].level = static_cast<std::int16_t>(level);
    applyPowerUp(*g, slot);
}

const std::uint8_t* iconPixels(int icon) {
    return POWER_ICONS.data() + icon * ICON_BYTES;
}

// The 18 x 24 block of slot i on the screen, row by row.
std::vector<std::uint8_t> slotOnScreen(CombatGame& g, int i) {
    std::vector<std::uint8_t> block;
    // Screen rows are 320 bytes long. Slot 1 therefore begins at 180 x 320 + 64 + 32 = 57696.
    const std::uint8_t* screen = videoMemory(*g.machine);
    for (int y = 0; y < ICON_HEIGHT; ++y)
        for (int x = 0; x < ICON_WIDTH; ++x)
            block.push_back(screen[(180 + y) * 320 + 64 + 32 * i + x]);
    return block;
}

std::vector<std::uint8_t> iconBlock(int icon) {
    // The two pointers are taken as the start and end of a range, so the block is a copy of the
    // icon's bytes, in the same row order as slotOnScreen.
    return {iconPixels(icon), iconPixels(icon) + ICON_BYTES};
}

bool slotIsBlank(CombatGame& g, int i) {
    // Colour 0 throughout is how a slot looks in the dark half of its blinking.
    for (std::uint8_t p : slotOnScreen(g, i))
        if (p != 0) return false;
    return true;
}

void runBar(CombatGame& g, int frames) {
    for (int f = 0; f < frames; ++f)
        updatePowerBar(*g);
}

}  // namespace

TEST(Weapons, MainGunFiresOncePerDelayWithTheShotOfItsLevel) {
    struct Case {
        int level, delay;
        std::uint16_t firstFrame, lastFrame, kind;
        std::int16_t power;
    };
    const Case cases[] = {{0, 40, 13, 13, 1, 1},
                          {1, 30, 13, 13, 1, 1},
                          {2, 23, 13, 13, 1, 1},
                          {3, 15, 13, 13, 1, 1},
                          {4, 22, 19, 22, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CombatGame g;
        g.ship(150, 60);
        // Level 0 passes -1, the idle slot, so the basic gun goes through the same path as the
        // upgrades.
        setLevel(g, SLOT_MAIN, c.level - 1);
        EXPECT_EQ(g.weapons().mainLevel, c.level);
        EXPECT_EQ(g.weapons().mainDelay, c.delay);
        // Far more than the longest run here, 5 x 40 + 1 = 201 frames, so neither of the other
        // weapons adds a shot.
        g.weapons().sideCooldown = g.weapons().homingCooldown = 9999;  // only the main gun
        // The extra frame is needed because frames count from 0: the fifth shot falls in frame 5 x
        // delay.
        std::vector<Fired> fired = holdFire(g, 5 * c.delay + 1);
        // The upgrade restarts the cooldown with the new delay.
        ASSERT_EQ(fired.size(), 5u);
        for (std::size_t k = 0; k < fired.size(); ++k) {
            const Shot& s = fired[k].shot;
            EXPECT_EQ(fired[k].frame, c.delay * static_cast<int>(k + 1));
            EXPECT_EQ(s.x, fixedFromInt(150));
            // Level 3 moves its shots up or down at random, which has a test of its own.
            if (c.level != 3) {
                EXPECT_EQ(s.y, fixedFromInt(60));
            }
            EXPECT_EQ(s.vx, 0x50000);
            EXPECT_EQ(s.vy, 0);
            EXPECT_EQ(s.firstFrame, c.firstFrame);
            EXPECT_EQ(s.lastFrame, c.lastFrame);
            EXPECT_EQ(s.frame, c.firstFrame);
            EXPECT_EQ(s.animCountdown, 1);
            EXPECT_EQ(s.kind, c.kind);
            EXPECT_EQ(s.power, c.power);
            EXPECT_EQ(s.target, 0);
            EXPECT_EQ(s.homingFrames, 0);
        }
    }
}

TEST(Weapons, CooldownsRunDownWithoutCtrlSoTheFirstPressFiresAtOnce) {
    CombatGame g;
    g.ship(150, 60);
    g.weapons().mainCooldown = 40;
    // Longer than the 40 frames needed, to show that the count does not run on below 0.
    for (int f = 0; f < 100; ++f)
        countDownWeapons(*g);
    EXPECT_EQ(g.weapons().mainCooldown, 0);  // stops at 0
    fireWeapons(*g);
    EXPECT_EQ(g.pools().playerShotPool.count, 1);
    // The shot reloads the cooldown with the delay of the basic gun.
    EXPECT_EQ(g.weapons().mainCooldown, 40);
}

TEST(Weapons, LevelThreeMainGunShiftsEachShotByMinus3Minus1Plus1OrPlus3) {
    CombatGame g;
    PlayerShip& ship = g.ship(150, 60);
    ship.y = 0x003C8000;  // 60.5: the fraction is kept
    setLevel(g, SLOT_MAIN, 2);
    g.weapons().sideCooldown = g.weapons().homingCooldown = 60000;
    std::set<int> offsets;
    for (int k = 0; k < 64; ++k) {
        // Makes the gun ready each time, without playing the frames in between.
        g.weapons().mainCooldown = 0;
        // Looks at the next random number without using it up, so the shot then draws the same
        // one. Its two low bits, 0 to 3, become r * 2 - 3: -3, -1, 1 or 3.
        int r = g.peekRandom() & 3;
        fireWeapons(*g);
        ASSERT_EQ(g.pools().playerShotPool.count, 1);
        Fixed16 y = g.pools().playerShotPool[0].y;
        EXPECT_EQ(y, fixedAdd(ship.y, fixedFromInt(r * 2 - 3)));
        // The integer half rounds down: 60.5 - 3 is 57.5, which reads 57 and gives -3. The ship's
        // half pixel therefore does not disturb the offsets.
        offsets.insert(fixedInt(y) - 60);
        g.pools().playerShotPool.clear();
    }
    // The 64 shots together must show each of the four shifts and no other.
    EXPECT_EQ(offsets, (std::set<int>{-3, -1, 1, 3}));
}

TEST(Weapons, SideGunFiresItsVolleyInOrderEveryDelay) {
    struct Case {
        int level, delay;
        std::vector<std::pair<Fixed16, Fixed16>> velocities;
    };
    // The velocities are listed in firing order. Level 1 sends three shots along the axes at 5.0,
    // level 2 four along the diagonals at 3.0 in each direction.
    const Case cases[] = {
        {1, 25, {{0, -0x50000}, {-0x50000, 0}, {0, 0x50000}}},
        {2,
         20,
         {{0x30000, -0x30000}, {-0x30000, -0x30000}, {-0x30000, 0x30000}, {0x30000, 0x30000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CombatGame g;
        PlayerShip& ship = g.ship(150, 60);
        ship.x = 0x00964000;  // fractions are carried into the shots
        setLevel(g, SLOT_SIDE, c.level - 1);
        EXPECT_EQ(g.weapons().sideDelay, c.delay);
        g.weapons().mainCooldown = g.weapons().homingCooldown = 9999;
        std::vector<Fired> fired = holdFire(g, 3 * c.delay + 1);
        ASSERT_EQ(fired.size(), 3 * c.velocities.size());
        for (std::size_t k = 0; k < fired.size(); ++k) {
            const Shot& s = fired[k].shot;
            // Shots lie in the list volley after volley. At level 2, shot 5 belongs to volley 5 /
            // 4 = 1, expected in frame 20 x 2 = 40, with the second velocity.
            std::size_t volley = k / c.velocities.size();
            EXPECT_EQ(fired[k].frame, c.delay * static_cast<int>(volley + 1));
            EXPECT_EQ(s.vx, c.velocities[k % c.velocities.size()].first);
            EXPECT_EQ(s.vy, c.velocities[k % c.velocities.size()].second);
            EXPECT_EQ(s.x, 0x00964000);
            EXPECT_EQ(s.frame, 18);
            EXPECT_EQ(s.lastFrame, 18);
            EXPECT_EQ(s.kind, 1);
            EXPECT_EQ(s.power, 1);
        }
    }
}

TEST(Weapons, MissilePairsEvery70FramesEachWithItsOwnRandomTarget) {
    for (int enemies : {0, 1, 7, 30}) {
        SCOPED_TRACE(enemies);
        CombatGame g;
        g.ship(150, 60);
        for (int e = 0; e < enemies; ++e)
            g.enemy(300, 10 + e);
        setLevel(g, SLOT_HOMING, 0);
        EXPECT_EQ(g.weapons().homingCooldown, 70);
        g.weapons().mainCooldown = g.weapons().sideCooldown = 9999;
        std::vector<std::uint16_t> expectedTargets;
        std::vector<Fired> fired;
        for (int f = 0; f < 3 * 70 + 1; ++f) {
            // A cooldown of 0 means that the coming frame fires a pair, so its two random numbers
            // are read beforehand. The low byte is scaled to the enemy count: 200 with 7 enemies
            // gives 1400 / 256 = 5. The result stays below the count, and is 0 when there are no
            // enemies.
            if (g.weapons().homingCooldown == 0)
                for (int m = 0; m < 2; ++m)
                    expectedTargets.push_back(
                        static_cast<std::uint16_t>((g.peekRandom(m) & 255) * enemies / 256));
            // Played one frame at a time so that the random numbers can be read just before each
            // shot. holdFire then reports frame 0 each time, so f is stored instead.
            std::vector<Fired> one = holdFire(g, 1);
            for (Fired& s : one)
                fired.push_back({f, s.shot});
        }
        ASSERT_EQ(fired.size(), 6u);
        for (std::size_t k = 0; k < fired.size(); ++k) {
            const Shot& s = fired[k].shot;
            // Two missiles share a frame: k = 2 and k = 3 both belong to the second pair, in frame
            // 140.
            EXPECT_EQ(fired[k].frame, 70 * static_cast<int>(k / 2 + 1));
            EXPECT_EQ(s.vx, 0x20000);
            EXPECT_EQ(s.vy, k % 2 == 0 ? 0x20000 : -0x20000);
            EXPECT_EQ(s.kind, 4);
            EXPECT_EQ(s.power, 3);
            EXPECT_EQ(s.homingFrames, 280);
            EXPECT_EQ(s.frame, 18);
            EXPECT_EQ(s.target, expectedTargets[k]);
            EXPECT_LT(s.target, enemies == 0 ? 1 : enemies);
        }
    }
}

TEST(Weapons, AFullPoolDropsTheRestOfAVolley) {
    CombatGame g;
    g.ship(150, 60);
    // Leaves a single free place in the pool of 30.
    for (int k = 0; k < 29; ++k)
        g.playerShot(10, 10, 1, 1);
    setLevel(g, SLOT_SIDE, 1);
    g.weapons().sideCooldown = 0;
    g.weapons().mainCooldown = g.weapons().homingCooldown = 9999;
    fireWeapons(*g);
    ASSERT_EQ(g.pools().playerShotPool.count, 30);
    // Only the first of the four diagonal shots found room.
    EXPECT_EQ(g.pools().playerShotPool[29].vx, 0x30000);
    EXPECT_EQ(g.pools().playerShotPool[29].vy, -0x30000);
    fireWeapons(*g);  // and a full pool takes nothing
    EXPECT_EQ(g.pools().playerShotPool.count, 30);
}

TEST(PowerBar, AltDoesNothingWithoutASelectionAndActivatesTheSpeedSlotAfterACapsule) {
    CombatGame g;
    g.ship(150, 60);
    activatePowerUp(*g);
    // With no slot selected, Alt must leave the six slots as they were at the start.
    EXPECT_EQ(g.weapons().powerSlots, INITIAL_POWER_SLOTS);
    EXPECT_EQ(g.weapons().shipSpeed, 0x10000);

    g.weapons().selectedSlot = 1;
    g.weapons().highlightPhase = 24;  // a step of 0: the icon as it is
    updatePowerBar(*g);
    // A slot shows its first icon plus nextLevel. For speed that is icon 1 while idle, and icon 2
    // once the first level is active.
    EXPECT_EQ(slotOnScreen(g, SLOT_SPEED), iconBlock(1));
    activatePowerUp(*g);
    EXPECT_EQ(g.weapons().shipSpeed, 0x18000);
    // Activating uses the selection up.
    EXPECT_EQ(g.weapons().selectedSlot, 0);
    const PowerSlot& slot = g.weapons().powerSlots[SLOT_SPEED];
    EXPECT_EQ(slot.level, 0);
    EXPECT_EQ(slot.nextLevel, 1);
    EXPECT_EQ(slot.timer, 33600);
    updatePowerBar(*g);
    EXPECT_EQ(slotOnScreen(g, SLOT_SPEED), iconBlock(2));  // the icon of 2.5
    activatePowerUp(*g);  // holding Alt activates once: the selection is gone
    EXPECT_EQ(g.weapons().shipSpeed, 0x18000);
}

TEST(PowerBar, ALevelWarnsForItsLast700FramesThenFallsBackOneLevel) {
    CombatGame g;
    WeaponState& w = g.weapons();
    PowerSlot& slot = w.powerSlots[SLOT_MAIN];
    // Two activations in a row climb two levels, to slot level 1 and mainLevel 2.
    for (int k = 0; k < 2; ++k) {
        w.selectedSlot = 2;
        activatePowerUp(*g);
    }
    EXPECT_EQ(w.mainLevel, 2);
    EXPECT_EQ(w.mainDelay, 23);
    EXPECT_EQ(slot.nextLevel, 2);

    // An active level starts with 25200 frames, so this stops one frame before the warning begins
    // at 700.
    runBar(g, 25200 - 701);
    EXPECT_EQ(slot.timer, 701);
    EXPECT_EQ(slot.nextLevel, 2);
    runBar(g, 1);
    EXPECT_EQ(slot.timer, 700);
    EXPECT_EQ(slot.nextLevel, 1);  // the active level's own icon
    // Drawing comes before the countdown within a frame: this call shows the timer at 700 and
    // leaves it at 699. Below 700, odd values draw a blank and even ones the icon.
    runBar(g, 1);                  // drawn with timer 700: not yet blinking
    EXPECT_EQ(slotOnScreen(g, SLOT_MAIN), iconBlock(5));
    runBar(g, 1);  // drawn with 699: blank
    EXPECT_TRUE(slotIsBlank(g, SLOT_MAIN));
    runBar(g, 1);  // drawn with 698: shown
    EXPECT_EQ(slotOnScreen(g, SLOT_MAIN), iconBlock(5));

    // The timer stood at 697 after the last draw.
    runBar(g, 696);
    EXPECT_EQ(slot.timer, 1);
    EXPECT_EQ(w.mainLevel, 2);
    // The timer runs out and the slot drops one level instead of going idle. The lower level gets
    // its full time plus the 700 frames of a warning.
    runBar(g, 1);
    EXPECT_EQ(slot.level, 0);
    EXPECT_EQ(slot.nextLevel, 1);
    EXPECT_EQ(slot.timer, 25200 + 700);
    EXPECT_EQ(w.mainLevel, 1);
    EXPECT_EQ(w.mainDelay, 30);
    // Falling back applies the level anew, which restarts the cooldown with the slower gun's
    // delay.
    EXPECT_EQ(w.mainCooldown, 30);

    // Brings the timer from 25900 to 700, where the warning of the lowest level begins.
    runBar(g, 25900 - 700);
    EXPECT_EQ(slot.nextLevel, 0);
    runBar(g, 700);
    EXPECT_EQ(slot.level, -1);
    EXPECT_EQ(slot.nextLevel, 0);
    EXPECT_EQ(w.mainLevel, 0);
    EXPECT_EQ(w.mainDelay, 40);
    runBar(g, 5000);  // idle: the timer stands
    EXPECT_EQ(slot.timer, 25900);
}

TEST(PowerBar, ActivatingDuringTheWarningRefreshesTheSameLevel) {
    CombatGame g;
    PowerSlot& slot = g.weapons().powerSlots[SLOT_SIDE];
    g.weapons().selectedSlot = 3;
    activatePowerUp(*g);
    // Leaves 300 frames on the timer, well inside the warning. nextLevel has then dropped back to
    // the active level, which is why the next activation renews that level instead of climbing.
    runBar(g, 12600 - 300);
    EXPECT_EQ(slot.nextLevel, 0);
    g.weapons().selectedSlot = 3;
    activatePowerUp(*g);
    EXPECT_EQ(slot.level, 0);
    EXPECT_EQ(slot.nextLevel, 1);
    EXPECT_EQ(slot.timer, 12600);
    EXPECT_EQ(g.weapons().sideLevel, 1);
}

TEST(PowerBar, EverySlotRunsOutToItsIdleSettings) {
    // The special is left out because using it does not give its slot a level or a timer.
    for (int i : {SLOT_SPEED, SLOT_MAIN, SLOT_SIDE, SLOT_HOMING, SLOT_SHIELD}) {
        SCOPED_TRACE(i);
        CombatGame g;
        WeaponState& w = g.weapons();
        g.weapons().selectedSlot = static_cast<std::uint16_t>(i + 1);
        activatePowerUp(*g);
        // Each slot changes a different setting, so it is enough that one of the five has left its
        // idle value.
        EXPECT_TRUE(w.shipSpeed == 0x18000 || w.mainLevel == 1 || w.sideLevel == 1 ||
                    w.homingLevel == 1 || w.shieldLevel == 1);
        // The first activation sets the timer to the slot's duration, so exactly this many frames
        // bring it from level 0 to idle.
        runBar(g, INITIAL_POWER_SLOTS[i].duration);
        EXPECT_EQ(w.powerSlots[i].level, -1);
        EXPECT_EQ(w.shipSpeed, 0x10000);
        EXPECT_EQ(w.mainLevel, 0);
        EXPECT_EQ(w.mainDelay, 40);
        EXPECT_EQ(w.sideLevel, 0);
        EXPECT_EQ(w.homingLevel, 0);
        EXPECT_EQ(w.shieldLevel, 0);
    }
}

TEST(PowerBar, AnExhaustedSlotShowsIcon0AndAltLeavesItSelected) {
    CombatGame g;
    // The side gun has two levels, so two activations leave nothing further to offer.
    for (int k = 0; k < 2; ++k) {
        g.weapons().selectedSlot = 3;
        activatePowerUp(*g);
    }
    EXPECT_EQ(g.weapons().sideLevel, 2);
    EXPECT_EQ(g.weapons().sideDelay, 20);
    updatePowerBar(*g);
    EXPECT_EQ(slotOnScreen(g, SLOT_SIDE), iconBlock(0));
    g.weapons().selectedSlot = 3;
    // A copy, so that a change made to the slot by the next call can be seen.
    PowerSlot before = g.weapons().powerSlots[SLOT_SIDE];
    activatePowerUp(*g);
    EXPECT_EQ(g.weapons().selectedSlot, 3);
    EXPECT_EQ(g.weapons().powerSlots[SLOT_SIDE], before);
}

TEST(PowerBar, SixSlotsAt32ColumnStepsWithTheGapsLeftAlone) {
    CombatGame g;
    std::uint8_t* screen = videoMemory(*g.machine);
    // Fills the screen with a value outside the icons' shades, so that a stray write between the
    // slots would show.
    std::memset(screen, 0xAA, 320 * 200);
    updatePowerBar(*g);
    // The first icon of each slot, which is what an idle bar shows.
    const int idleIcons[] = {1, 4, 8, 10, 11, 12};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slotOnScreen(g, i), iconBlock(idleIcons[i])) << i;
    for (int y = 170; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Slots are 24 columns wide and begin 32 apart, which leaves gaps of 8. The sixth
            // begins at 64 + 5 x 32 = 224 and ends at column 247.
            bool inSlot = y >= 180 && y < 198 && x >= 64 && x < 248 && (x - 64) % 32 < 24;
            if (!inSlot) {
                ASSERT_EQ(screen[y * 320 + x], 0xAA) << x << "," << y;
            }
        }
}

TEST(PowerBar, TheHighlightPulsesWithinTheBarShades) {
    CombatGame g;
    g.weapons().selectedSlot = 4;  // the special
    const std::uint8_t* icon = iconPixels(10);
    // Places in the special's icon holding the darkest shade, the brightest and colour 0.
    int dark = -1, bright = -1, black = -1;
    // Notes the first place of each colour, so that one pixel of each can be followed through the
    // pulse. The ends of the range matter most, as there the shift has to be held back.
    for (int p = 0; p < ICON_BYTES; ++p) {
        if (icon[p] == 64 && dark < 0) dark = p;
        if (icon[p] == 71 && bright < 0) bright = p;
        if (icon[p] == 0 && black < 0) black = p;
    }
    ASSERT_GE(dark, 0);
    ASSERT_GE(bright, 0);
    ASSERT_GE(black, 0);
    // The shift for each eighth of the phase. The phase grows by 2 per frame and wraps at 80, so a
    // value holds for 4 frames and the pulse repeats after 40.
    const int steps[] = {3, 2, 1, 0, -1, -2, -1, 0, 1, 2};
    for (int frame = 0; frame < 80; ++frame) {
        int phase = (frame % 40) * 2;
        EXPECT_EQ(g.weapons().highlightPhase, phase);
        updatePowerBar(*g);
        int step = steps[phase / 8];
        std::vector<std::uint8_t> block = slotOnScreen(g, SLOT_SPECIAL);
        // Shifted shades are held within 64 to 71. In frame 25 the phase is 50 and the step
        // steps[6] = -1: the darkest stays at 64, and the brightest becomes 70.
        EXPECT_EQ(block[dark], std::max(64, 64 + step)) << frame;
        EXPECT_EQ(block[bright], std::min(71, 71 + step)) << frame;
        // Colour 0 is the icon's background and takes no part in the pulse.
        EXPECT_EQ(block[black], 0);
        if (step == 0) {
            EXPECT_EQ(block, iconBlock(10));
        }
        for (std::uint8_t p : block)
            EXPECT_TRUE(p == 0 || (p >= 64 && p <= 71));
        EXPECT_EQ(slotOnScreen(g, SLOT_HOMING), iconBlock(11));  // the others stay plain
    }
}

TEST(Special, DestroysEveryEnemyInColumns0To384WhileAltIsHeld) {
    CombatGame g;
    g.ship(150, 60);
    // Places enemies on and just beyond both edges: 0 and 384 are hit, -1 and 385 are not.
    for (int x : {-1, 0, 200, 384, 385, -300})
        g.enemy(x, 50, 2);
    g.weapons().selectedSlot = 4;
    activatePowerUp(*g);
    ASSERT_EQ(g.pools().enemyPool.count, 3);
    // The survivors keep their order in the pool.
    EXPECT_EQ(fixedInt(g.pools().enemyPool[0].x), -1);
    EXPECT_EQ(fixedInt(g.pools().enemyPool[1].x), 385);
    EXPECT_EQ(fixedInt(g.pools().enemyPool[2].x), -300);
    EXPECT_EQ(g->world.counters.score, 3u * 45);
    // Unlike the other slots, the special keeps its selection, so it acts again in each frame in
    // which Alt is held.
    EXPECT_EQ(g.weapons().selectedSlot, 4);
    EXPECT_EQ(g.weapons().powerSlots, INITIAL_POWER_SLOTS);
    g.enemy(100, 50, 1);
    activatePowerUp(*g);  // again in the next frame with Alt held
    EXPECT_EQ(g.pools().enemyPool.count, 3);
    // The new class 1 enemy adds 33 to the 45 scored for each of the first three.
    EXPECT_EQ(g->world.counters.score, 3u * 45 + 33);
}

TEST(PowerBar, AShieldUsedUpDuringItsWarningShowsItsIconAgainForGood) {
    CombatGame g;
    g.ship(100, 80);
    g.weapons().selectedSlot = 6;
    activatePowerUp(*g);
    runBar(g, 4200 - 650);  // timer 650: blinking
    runBar(g, 1);           // drawn with 650
    EXPECT_EQ(slotOnScreen(g, SLOT_SHIELD), iconBlock(12));
    runBar(g, 1);  // drawn with 649: blank
    EXPECT_TRUE(slotIsBlank(g, SLOT_SHIELD));
    g.enemy(104, 80, 1);
    shipVersusEnemies(*g);  // rammed: the shield is used up, its timer stops at 648
    EXPECT_EQ(g.weapons().powerSlots[SLOT_SHIELD].timer, 648);
    for (int f = 0; f < 4; ++f) {
        // Sets the timer to 647 and 648 by turns, an odd and an even value. A blinking slot would
        // be blank at 647, so seeing the icon each time shows that the blinking has ended.
        g.weapons().powerSlots[SLOT_SHIELD].timer = static_cast<std::uint16_t>(647 + f % 2);
        runBar(g, 1);
        EXPECT_EQ(slotOnScreen(g, SLOT_SHIELD), iconBlock(12)) << f;
    }
}
