// The keyboard table as the program's own interrupt 9 handler keeps it, fed with real scan-code
// bytes through the keyboard controller and port 60h.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "frame/keyboard.h"
#include "game/game.h"

namespace {

// Checks how the game's interrupt 9 handler turns scan-code bytes into entries of keyTable. Each
// test gets a fresh machine with no host and the handler already installed. send passes bytes
// through the keyboard controller and returns once they have all been taken, so the table can be
// read straight afterwards.
struct KeyboardFixture : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::unique_ptr<Game> game;

    void SetUp() override {
        resetMachine(*machine, nullptr);
        game = std::make_unique<Game>(*machine);
        installKeyboardHandler(*game);
    }
    void send(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t byte : bytes)
            keyboardReceive(machine->keyboard, byte);
        deliverInterrupts(*machine);
        // One delivery need not empty the queue, so port reads keep the machine going until it is.
        // A byte that no handler takes would keep this loop running for ever.
        while (machine->keyboard.count > 0)
            (void)in(*machine, 0x80);  // an idle port
    }
    std::uint8_t entry(std::uint8_t code) const { return game->keyboard.keyTable[code]; }
};

}  // namespace

TEST_F(KeyboardFixture, SeveralKeysAreHeldAtOnce) {
    send({0xE0, 0x48, 0xE0, 0x4D, 0x1D});
    EXPECT_TRUE(keyDown(game->keyboard, SC_UP));
    EXPECT_TRUE(keyDown(game->keyboard, SC_RIGHT));
    EXPECT_TRUE(keyDown(game->keyboard, SC_CTRL));
    // A release is the press code with bit 7 set: 0x1D | 0x80 = 0x9D.
    send({0x9D});
    EXPECT_FALSE(keyDown(game->keyboard, SC_CTRL));
    EXPECT_TRUE(keyDown(game->keyboard, SC_UP));
}

TEST_F(KeyboardFixture, TwinKeysShareOneEntry) {
    struct Twins {
        std::initializer_list<std::uint8_t> pressFirst, pressSecond, releaseSecond;
        std::uint8_t entry;
    };
    // The cursor block's up and keypad 8; right and left Ctrl; right and left Alt.
    for (const Twins& t : {Twins{{0x48}, {0xE0, 0x48}, {0xE0, 0xC8}, SC_UP},
                           Twins{{0x1D}, {0xE0, 0x1D}, {0xE0, 0x9D}, SC_CTRL},
                           Twins{{0x38}, {0xE0, 0x38}, {0xE0, 0xB8}, SC_ALT}}) {
        send(t.pressFirst);
        send(t.pressSecond);
        // Two presses still give 1, not 2: the entry is a flag and not a count, which is why one
        // release clears it while the other twin is still down.
        EXPECT_EQ(entry(t.entry), 1);
        send(t.releaseSecond);
        EXPECT_EQ(entry(t.entry), 0) << "releasing one twin clears the entry";
    }
}

TEST_F(KeyboardFixture, LeftShiftNeverCountsAsHeldAndRightShiftHasItsOwnEntry) {
    send({0x2A});
    EXPECT_EQ(entry(0x2A), 0);
    // The entry is 0 already, so a nonzero value is planted to show that the release really writes
    // to it.
    game->keyboard.keyTable[0x2A] = 5;
    send({0xAA});
    EXPECT_EQ(entry(0x2A), 0);  // the release is taken
    send({0x36});
    EXPECT_EQ(entry(0x36), 1);
}

TEST_F(KeyboardFixture, PauseSequenceClearsEntry61h) {
    // 0xE1 is 0x61 with bit 7 set, so the handler takes the Pause prefix as a release of entry
    // 61h. The planted 1 makes that visible.
    game->keyboard.keyTable[0x61] = 1;
    send({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    EXPECT_EQ(entry(0x61), 0);
    EXPECT_EQ(entry(SC_CTRL), 0);
    EXPECT_EQ(entry(0x45), 0);
}

TEST_F(KeyboardFixture, HandlerAcknowledgesAndEndsTheInterrupt) {
    machine->keyboard.systemControl = 0x01;
    send({0x39});
    // Works out to 0x03: 0x01 | 0x82 is 0x83, and the mask then drops bit 7. That bit is raised
    // and lowered again to acknowledge the byte, and bit 0 keeps its old value.
    EXPECT_EQ(machine->keyboard.systemControl, (0x01 | 0x82) & 0x7F);
    EXPECT_FALSE(machine->keyboard.awaitingEndOfInterrupt);
    EXPECT_EQ(machine->pic.inService, 0);
    EXPECT_TRUE(machine->interruptsEnabled);
}

TEST_F(KeyboardFixture, RestoreGivesTheKeyboardBack) {
    FarPointer ours = machine->vectorTable[9];
    EXPECT_NE(ours, game->keyboard.savedKeyboardVector);
    restoreKeyboardHandler(*game);
    EXPECT_EQ(machine->vectorTable[9], game->keyboard.savedKeyboardVector);
    send({0x01});
    EXPECT_EQ(entry(SC_ESC), 0);  // the machine's own handler took the byte
}
