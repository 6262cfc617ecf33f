// The headless host: keys from a script arrive at the start of their retrace.
#include <gtest/gtest.h>

#include <memory>

#include "host/headless_host.h"
#include "machine/machine.h"

namespace {

struct Counter {
    int calls = 0;
    std::uint8_t lastByte = 0;
};

void readingKeyboard(Machine& machine, void* context) {
    auto* counter = static_cast<Counter*>(context);
    ++counter->calls;
    counter->lastByte = in(machine, KEYBOARD_DATA_PORT);
    out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

}  // namespace

TEST(HeadlessHost, KeysArriveAtTheirRetrace) {
    HeadlessHost host;
    host.keys.script.push_back(makeKeyEvent(2, 0x39, true));
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, &host);
    Counter counter;
    machine->vectorTable[9] = registerHandler(*machine, readingKeyboard, &counter);
    halt(*machine);  // wakes at retrace 1 for nothing, then the timer or retrace 2
    while (counter.calls == 0)
        halt(*machine);
    EXPECT_EQ(machine->time, 2 * RETRACE_PERIOD_US + 2);  // the handler's two accesses
    EXPECT_EQ(counter.lastByte, 0x39);
}
