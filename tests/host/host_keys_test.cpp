// The keys a host holds: the order they were pressed in, raw bytes holding keys too, the
// script's cursor, and the releases a focus loss or the end of a run sends.
#include "host/host_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/key_script.h"
#include "machine/host.h"
#include "machine/machine.h"

namespace {

struct Recorder : HostObserver {
    std::string events;
    void retraceStarted(Machine&, std::uint64_t) override {}
    void keyDelivered(const KeyEvent& event) override { events += formatKeyEvent(event); }
};

constexpr std::uint16_t CTRL = 0x1D, SPACE = 0x39, UP = 0xE048;

}  // namespace

TEST(HostKeys, HeldKeysAreLetGoInTheOrderPressedThenEscEndsTheRun) {
    auto machine = std::make_unique<Machine>();
    HostKeys keys;
    Recorder recorder;
    KeyScriptError fault;
    // Space, then the cursor's Up as raw bytes (E0 48), then Ctrl; Space let go and pressed again
    // goes to the end of the order.
    ASSERT_TRUE(parseKeyScript("2 +space\n2 bytes E0,48\n3 +ctrl\n4 -space\n5 +space\n",
                               keys.script, fault))
        << fault.fault;
    for (std::uint64_t k = 1; k <= 5; ++k)
        playKeyScript(keys, *machine, k, &recorder);
    EXPECT_FALSE(keyScriptPlaying(keys));
    EXPECT_EQ(keys.heldOrder, (std::vector<std::uint16_t>{UP, CTRL, SPACE}));
    EXPECT_TRUE(keys.held[UP]) << "raw bytes hold the key they make";

    recorder.events.clear();
    releaseKeysAndPressEsc(keys, *machine, 9, &recorder);
    EXPECT_EQ(recorder.events, "9 -up\n9 -ctrl\n9 -space\n9 +esc\n");
    EXPECT_EQ(keys.heldOrder, (std::vector<std::uint16_t>{0x01}));

    restartKeys(keys);
    EXPECT_TRUE(keys.heldOrder.empty());
    EXPECT_TRUE(keyScriptPlaying(keys)) << "a new run plays the script from its start";
}

TEST(HostKeys, AReleaseOfAKeyNotHeldSendsNothing) {
    auto machine = std::make_unique<Machine>();
    HostKeys keys;
    Recorder recorder;
    deliverKeyChange(keys, *machine, makeKeyEvent(0, SPACE, true), 7, &recorder);
    releaseHeldKeys(keys, *machine, 8, &recorder);  // the focus lost
    deliverKeyChange(keys, *machine, makeKeyEvent(0, SPACE, false), 9, &recorder);
    EXPECT_EQ(recorder.events, "7 +space\n8 -space\n") << "the player's own release came after";
    EXPECT_EQ(machine->keyboard.dropped, 0u);
}
