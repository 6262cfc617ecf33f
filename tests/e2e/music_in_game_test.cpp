// The player as the game uses it: a whole headless run from start-up to Esc, with every register
// write the card receives.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "machine/machine.h"
#include "music/embedded_module.h"
#include "music/module_format.h"
#include "music/player_fixture.h"

namespace {

// Plays a headless game on a simulated PC and checks what reaches the sound chip, register by
// register. GameRun does the whole run in its constructor: it resets the machine, plugs the card
// in or out, starts recording chip writes and then drives the game to its exit code. The tests
// read the recorded writes, with their order and times, and the machine as the run left it. The
// listener is given the address of writes, so a GameRun must stay where it was built while its
// machine is in use.
struct GameRun {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    HeadlessHost host;
    std::vector<OplWrite> writes;
    FarPointer originalTimerVector = 0;
    int exitCode = -1;

    GameRun(std::uint64_t frames, bool card) {
        host.frames = frames;
        resetMachine(*machine, &host);
        machine->opl.connected = card;
        EXPECT_TRUE(oplAddListener(
            machine->opl,
            [](void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
                static_cast<std::vector<OplWrite>*>(context)->push_back({time, reg, value});
            },
            &writes));
        // Taken before Game is constructed, so that a test can tell whether the run put the
        // timer's interrupt vector back.
        originalTimerVector = machine->vectorTable[8];
        auto game = std::make_unique<Game>(*machine);
        exitCode = runProgramToEnd(*game);
    }
    // The chip's registers after every write of the run.
    std::array<std::uint8_t, 256> finalRegisters() const {
        std::array<std::uint8_t, 256> registers{};
        for (const OplWrite& w : writes)
            registers[w.reg] = w.value;
        return registers;
    }
};

TEST(MusicInGame, RunStartsWithTheResetAndEscLeavesTheChipSilent) {
    GameRun run(30, true);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GT(run.writes.size(), 2u * 248u);
    // Register r is write r - 1, so 0xF5, which is 245, is write 244. Three set-up writes then
    // bring the reset to 248.
    for (int r = 0x01; r <= 0xF5; ++r) {
        EXPECT_EQ(run.writes[r - 1].reg, r);
        EXPECT_EQ(run.writes[r - 1].value, 0);
    }
    // The reset's 248 accesses follow one another 45 us apart.
    const std::uint64_t start = run.writes[0].time - 9;
    EXPECT_EQ(run.writes[244], (OplWrite{start + 9 + 244 * 45, 0xF5, 0x00}));
    EXPECT_EQ(run.writes[245], (OplWrite{start + 9 + 245 * 45, 0x01, 0x20}));
    EXPECT_EQ(run.writes[246], (OplWrite{start + 9 + 246 * 45, 0x08, 0x40}));
    EXPECT_EQ(run.writes[247], (OplWrite{start + 9 + 247 * 45, 0xBD, 0xC0}));

    std::array<std::uint8_t, 256> registers = run.finalRegisters();
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(registers[0xB0 + c] & 0x20, 0) << c;
    // The chip must end as the reset leaves it: zero but for the same three set-up values.
    for (int r = 0x01; r <= 0xF5; ++r) {
        std::uint8_t held = r == 0x01 ? 0x20 : r == 0x08 ? 0x40 : r == 0xBD ? 0xC0 : 0x00;
        EXPECT_EQ(registers[r], held) << std::hex << r;
    }
    EXPECT_EQ(run.machine->timer.divisor, 65536u);
    EXPECT_EQ(run.machine->vectorTable[8], run.originalTimerVector);
}

TEST(MusicInGame, WithoutACardTheGameRunsOnAndDetectionFails) {
    GameRun run(10, false);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.writes.empty());
    MusicPlayer player;
    player.machine = run.machine.get();
    MusicResult detect = musicService(player, MUSIC_DETECT);
    EXPECT_FALSE(detect.ok);
    EXPECT_EQ(detect.code, 4);
}

TEST(MusicInGame, TheSongStrikesItsFirstNotesOnTheFirstFrame) {
    if (embeddedModuleSize() == 0) GTEST_SKIP() << "the game carries no song yet";
    EXPECT_EQ(validateModule({embeddedModule(), embeddedModuleSize()}), "");
    GameRun run(3, true);
    ASSERT_EQ(run.exitCode, 0);
    // Everything after the reset and before the second frame's tick belongs to the first tick.
    int keyOns = 0;
    // Write 248 is the first after the reset. Bit 0x20 of 0xB0 to 0xB8 is a channel's key-on, so
    // 0x31 counts as a struck note and 0x11 does not.
    for (std::size_t i = 248; i < run.writes.size(); ++i) {
        const OplWrite& w = run.writes[i];
        if (w.time >= retraceStart(2)) break;
        if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) ++keyOns;
    }
    EXPECT_GT(keyOns, 0);
}

}  // namespace
