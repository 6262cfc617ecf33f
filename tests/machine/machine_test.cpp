// The machine as the program sees it: ports, time, interrupts and the BIOS/DOS services.
#include <gtest/gtest.h>

#include <memory>

#include "machine/host.h"
#include "machine/machine.h"

namespace {

std::unique_ptr<Machine> freshMachine(Host* host = nullptr) {
    auto machine = std::make_unique<Machine>();
    resetMachine(*machine, host);
    return machine;
}

// A host with a display or without one, and nothing else.
struct BareHost : Host {
    bool vga = true;
    bool vgaPresent() override { return vga; }
    void modeSet(Machine&, std::uint8_t) override {}
    void retrace(Machine&, std::uint64_t) override {}
    void waitUntil(Machine&, std::uint64_t) override {}
};

struct Counter {
    int calls = 0;
    std::uint8_t lastByte = 0;
    bool acknowledge = true;
};

void countingTimer(Machine& machine, void* context) {
    ++static_cast<Counter*>(context)->calls;
    out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

void readingKeyboard(Machine& machine, void* context) {
    auto* counter = static_cast<Counter*>(context);
    ++counter->calls;
    counter->lastByte = in(machine, KEYBOARD_DATA_PORT);
    if (counter->acknowledge) out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

}  // namespace

TEST(Machine, PortAccessCostsOneMicrosecond) {
    auto machine = freshMachine();
    out(*machine, VGA_DAC_WRITE_INDEX_PORT, 0);
    (void)in(*machine, KEYBOARD_DATA_PORT);
    EXPECT_EQ(machine->time, 2u);
}

TEST(Machine, DacIndexAdvancesAfterEachTriplet) {
    auto machine = freshMachine();
    out(*machine, VGA_DAC_WRITE_INDEX_PORT, 254);
    for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        out(*machine, VGA_DAC_DATA_PORT, v);
    EXPECT_EQ(machine->vga.dac[254 * 3], 1);
    EXPECT_EQ(machine->vga.dac[255 * 3 + 2], 6);
    EXPECT_EQ(machine->vga.dac[0], 7);  // the index wraps to 0
    EXPECT_EQ(machine->vga.dac[2], 9);
}

TEST(Machine, RetraceBitFollowsMachineTime) {
    struct Case {
        std::uint64_t time;
        std::uint8_t bit;
    };
    for (Case c : {Case{0, 0}, Case{14267, 0}, Case{14268, 8}, Case{14268 + 63, 8},
                   Case{14268 + 64, 0}, Case{2 * 14268 - 1, 0}, Case{2 * 14268, 8}}) {
        EXPECT_EQ(vgaInputStatus(c.time), c.bit) << c.time;
    }
}

TEST(Machine, PollingTheStatusPortJumpsToTheEdgeExactly) {
    auto machine = freshMachine();
    while (!(in(*machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT)) {
    }
    // The read that sees the bit is the one made at the edge, as a 1 us polling loop would.
    EXPECT_EQ(machine->time, 14268u + 1);
    while (in(*machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT) {
    }
    EXPECT_EQ(machine->time, 14268u + 64 + 1);
}

// The frame loop's wait for the next retrace: the bit clear, then set.
std::uint64_t waitForNextRetrace(Machine& machine) {
    while (in(machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT) {
    }
    while (!(in(machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT)) {
    }
    return machine.time / RETRACE_PERIOD_US;
}

// A wait that starts on either side of an edge must end in the retrace a read every microsecond
// would find, even when the jump over repeated reads would begin at the very instant the bit
// changes (the second read of a streak made 1 us before the edge), and whatever interrupt falls
// due there. The 18.2 Hz timer is moved so that its tick lands where each case needs it.
TEST(Machine, WaitingForTheRetraceNeverSkipsAChangeOfTheBit) {
    constexpr std::uint64_t k = 10;
    constexpr std::uint64_t edge = k * RETRACE_PERIOD_US;
    constexpr std::uint64_t pulseEnd = edge + RETRACE_PULSE_US;
    constexpr std::uint64_t NO_TICK = 0;
    struct Case {
        std::uint64_t start;  // machine time of the wait's first read
        std::uint64_t tick;   // machine time of a timer interrupt near the edge (0: none)
        std::uint64_t retrace;
        const char* why;
    };
    for (Case c : {
             Case{edge - 2, NO_TICK, k, "second read of the streak 1 us before the start"},
             Case{edge - 3, NO_TICK, k, "the jump lands on the start"},
             Case{edge - 1, NO_TICK, k, "first read 1 us before the start"},
             Case{pulseEnd - 2, NO_TICK, k + 1, "second read 1 us before the pulse ends"},
             Case{pulseEnd - 3, NO_TICK, k + 1, "the jump lands on the pulse's end"},
             Case{pulseEnd - 1, NO_TICK, k + 1, "first read in the pulse's last microsecond"},
             Case{pulseEnd - 2, pulseEnd, k + 1, "an interrupt due as the pulse ends"},
             Case{pulseEnd - 2, pulseEnd - 1, k + 1, "an interrupt due as the jump begins"},
             Case{pulseEnd - 10, pulseEnd - 5, k + 1, "an interrupt late in the pulse"},
             Case{edge - 2, edge, k, "an interrupt due at the retrace's start"},
             Case{edge - 2, edge - 1, k, "an interrupt due as the jump to the start begins"},
         }) {
        auto machine = freshMachine();
        advanceTime(*machine, c.start);  // everything before the wait has been taken
        std::uint32_t ticksBefore = machine->biosTicks;
        if (c.tick != NO_TICK) {
            // The first tick after loading comes 65,536 clocks (54,926 us, rounded up) later.
            machine->timer.periodStart =
                c.tick - (65536 * 1000000ull + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ;
            machine->timer.ticks = 0;
            machine->nextEventAt = 0;  // forgotten, as a reload through the ports does
        }
        EXPECT_EQ(waitForNextRetrace(*machine), c.retrace) << c.why;
        // The tick near the edge was taken on the way; the next regular one is far off.
        EXPECT_EQ(machine->biosTicks - ticksBefore, c.tick != NO_TICK ? 1u : 0u) << c.why;
    }
}

TEST(Machine, TimerRaisesInterrupt8AtTheProgrammedRate) {
    auto machine = freshMachine();
    Counter counter;
    machine->vectorTable[8] = registerHandler(*machine, countingTimer, &counter);
    advanceTime(*machine, 1000000);
    EXPECT_EQ(counter.calls, 18);  // 1,193,182 / 65,536 = 18.2 per second

    counter.calls = 0;
    out(*machine, PIT_CONTROL_PORT, 0x36);
    out(*machine, PIT_CHANNEL0_PORT, 17045 & 0xFF);
    out(*machine, PIT_CHANNEL0_PORT, 17045 >> 8);
    advanceTime(*machine, machine->time + 1000000);
    EXPECT_EQ(counter.calls, 70);  // 1,193,182 / 17,045 = 70.0
}

TEST(Machine, AFullHandlerTableRefusesANewHandlerAndKeepsTheOthers) {
    auto machine = freshMachine();
    std::array<Counter, MAX_HANDLERS> counters;
    std::vector<FarPointer> pointers;
    // Two places are the machine's own, from power-on.
    for (int i = 0; pointers.size() + 2 < MAX_HANDLERS; ++i)
        pointers.push_back(registerHandler(*machine, countingTimer, &counters[i]));
    EXPECT_EQ(registerHandler(*machine, countingTimer, &counters[0]), pointers[0]);
    Counter late;
    EXPECT_EQ(registerHandler(*machine, countingTimer, &late), NO_HANDLER);

    machine->vectorTable[8] = pointers.back();
    advanceTime(*machine, 1000000);
    EXPECT_EQ(counters[pointers.size() - 1].calls, 18);
    machine->vectorTable[8] = NO_HANDLER;
    advanceTime(*machine, 2000000);
    EXPECT_EQ(late.calls, 0);
    EXPECT_EQ(counters[pointers.size() - 1].calls, 18);
}

TEST(Machine, AdvancingFromTheInstantOfATimerTickDeliversIt) {
    auto machine = freshMachine();
    Counter counter;
    machine->vectorTable[8] = registerHandler(*machine, countingTimer, &counter);
    machine->time = timerNextInterrupt(machine->timer);  // due now, not yet processed
    advanceTime(*machine, machine->time + 1000);
    EXPECT_EQ(counter.calls, 1);
}

TEST(Machine, KeyboardHoldsTheNextByteUntilEndOfInterrupt) {
    auto machine = freshMachine();
    Counter counter;
    counter.acknowledge = false;
    machine->vectorTable[9] = registerHandler(*machine, readingKeyboard, &counter);
    keyboardReceive(machine->keyboard, 0x1D);
    keyboardReceive(machine->keyboard, 0x9D);
    deliverInterrupts(*machine);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.lastByte, 0x1D);
    deliverInterrupts(*machine);
    EXPECT_EQ(counter.calls, 1);  // no end of interrupt yet
    out(*machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
    (void)in(*machine, KEYBOARD_DATA_PORT);  // delivered between accesses
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(counter.lastByte, 0x9D);
}

TEST(Machine, InterruptsWaitWhileDisabled) {
    auto machine = freshMachine();
    Counter counter;
    machine->vectorTable[9] = registerHandler(*machine, readingKeyboard, &counter);
    cli(*machine);
    keyboardReceive(machine->keyboard, 0x39);
    (void)in(*machine, KEYBOARD_DATA_PORT);
    EXPECT_EQ(counter.calls, 0);
    sti(*machine);
    EXPECT_EQ(counter.calls, 1);
}

TEST(Machine, PopfPutsTheInterruptFlagBackAsPushfSawIt) {
    auto machine = freshMachine();
    Counter counter;
    machine->vectorTable[9] = registerHandler(*machine, readingKeyboard, &counter);
    // Saved while disabled: popf leaves interrupts off, the byte keeps waiting.
    cli(*machine);
    CpuFlags disabled = pushf(*machine);
    keyboardReceive(machine->keyboard, 0x39);
    popf(*machine, disabled);
    EXPECT_FALSE(machine->interruptsEnabled);
    EXPECT_EQ(counter.calls, 0);
    // Saved while enabled: popf after a cli enables them again and takes the waiting byte.
    sti(*machine);
    EXPECT_EQ(counter.calls, 1);
    CpuFlags enabled = pushf(*machine);
    EXPECT_EQ(enabled & INTERRUPT_FLAG, INTERRUPT_FLAG);
    cli(*machine);
    keyboardReceive(machine->keyboard, 0xB9);
    (void)in(*machine, KEYBOARD_DATA_PORT);
    EXPECT_EQ(counter.calls, 1);
    popf(*machine, enabled);
    EXPECT_TRUE(machine->interruptsEnabled);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(counter.lastByte, 0xB9);
}

TEST(Machine, TheStatusPortNotesTheRetraceAProgramSaw) {
    auto machine = freshMachine();
    // Between pulses nothing is noted; a read inside retrace 3's pulse notes 3.
    advanceTime(*machine, retraceStart(2) + RETRACE_PULSE_US);
    (void)in(*machine, VGA_INPUT_STATUS_PORT);
    EXPECT_EQ(machine->vga.retraceSeen, 0u);
    advanceTime(*machine, retraceStart(3) + RETRACE_PULSE_US - 1);
    EXPECT_EQ(in(*machine, VGA_INPUT_STATUS_PORT) & VGA_RETRACE_BIT, VGA_RETRACE_BIT);
    EXPECT_EQ(machine->vga.retraceSeen, 3u);
    advanceTime(*machine, retraceStart(4) + 10);
    EXPECT_EQ(machine->vga.retraceSeen, 3u) << "time alone notes nothing";
}

TEST(Machine, HaltSleepsUntilAnInterrupt) {
    auto machine = freshMachine();
    Counter counter;
    machine->vectorTable[8] = registerHandler(*machine, countingTimer, &counter);
    halt(*machine);
    EXPECT_EQ(counter.calls, 1);
    // Woken at the first tick; the handler's end of interrupt took one more microsecond.
    EXPECT_EQ(machine->time, (65536 * 1000000ull + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ + 1);
}

// A halt in steps stops at each retrace edge that raises nothing, halted, and goes on from there
// to the same interrupts at the same times as a halt taken whole.
TEST(Machine, AHaltStopsAtEdgesThatRaiseNothingAndGoesOn) {
    struct KeyAtRetrace2 : BareHost {
        void retrace(Machine& machine, std::uint64_t k) override {
            if (k == 2) keyboardReceive(machine.keyboard, 0x39);
        }
    } host;
    auto machine = freshMachine(&host);
    Counter ticks, keys;
    machine->vectorTable[8] = registerHandler(*machine, countingTimer, &ticks);
    machine->vectorTable[9] = registerHandler(*machine, readingKeyboard, &keys);
    const std::uint64_t firstTick = (65536 * 1000000ull + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ;
    ASSERT_GT(firstTick, retraceStart(3));
    ASSERT_LT(firstTick, retraceStart(4));

    enterHalt(*machine);
    EXPECT_TRUE(machine->halted);
    EXPECT_FALSE(runHalt(*machine)) << "retrace 1 brings nothing";
    EXPECT_TRUE(machine->halted);
    EXPECT_EQ(machine->time, retraceStart(1));
    EXPECT_TRUE(runHalt(*machine)) << "retrace 2 brings a key byte";
    EXPECT_FALSE(machine->halted);
    EXPECT_EQ(keys.calls, 1);
    EXPECT_EQ(machine->time, retraceStart(2) + 2);  // the handler's two accesses

    enterHalt(*machine);
    EXPECT_FALSE(runHalt(*machine));
    EXPECT_EQ(machine->time, retraceStart(3));
    EXPECT_EQ(ticks.calls, 0);
    EXPECT_TRUE(runHalt(*machine)) << "the timer wakes it before retrace 4";
    EXPECT_EQ(ticks.calls, 1);
    EXPECT_EQ(machine->time, firstTick + 1);

    // The same from a halt taken whole, on a machine of its own.
    KeyAtRetrace2 otherHost;
    auto whole = freshMachine(&otherHost);
    Counter wholeTicks, wholeKeys;
    whole->vectorTable[8] = registerHandler(*whole, countingTimer, &wholeTicks);
    whole->vectorTable[9] = registerHandler(*whole, readingKeyboard, &wholeKeys);
    halt(*whole);
    EXPECT_EQ(whole->time, retraceStart(2) + 2);
    halt(*whole);
    EXPECT_EQ(whole->time, firstTick + 1);
    EXPECT_FALSE(whole->halted);
}

// An edge due at the very instant the halt begins is one the halt passes.
TEST(Machine, AHaltBegunAtAnEdgeStopsThere) {
    BareHost host;
    auto machine = freshMachine(&host);
    machine->time = retraceStart(1);
    enterHalt(*machine);
    EXPECT_FALSE(runHalt(*machine));
    EXPECT_EQ(machine->time, retraceStart(1));
    EXPECT_EQ(machine->nextRetrace, 2u);
}

TEST(Machine, VideoBiosAndDosServices) {
    BareHost host;
    auto machine = freshMachine(&host);
    Registers query;
    query.ax = 0x1A00;
    softwareInterrupt(*machine, 0x10, query);
    EXPECT_EQ(query.al(), 0x1A);

    host.vga = false;
    Registers missing;
    missing.ax = 0x1A00;
    softwareInterrupt(*machine, 0x10, missing);
    EXPECT_NE(missing.al(), 0x1A);

    machine->vga.memory[1234] = 7;
    Registers mode;
    mode.ax = 0x0013;
    softwareInterrupt(*machine, 0x10, mode);
    EXPECT_EQ(machine->vga.memory[1234], 0);
    EXPECT_EQ(machine->vga.mode, 0x13);

    Registers set;
    set.ax = 0x2508;
    set.ds = 0x1234;
    set.dx = 0x5678;
    softwareInterrupt(*machine, 0x21, set);
    Registers get;
    get.ax = 0x3508;
    softwareInterrupt(*machine, 0x21, get);
    EXPECT_EQ(get.es, 0x1234);
    EXPECT_EQ(get.bx, 0x5678);

    Registers exit;
    exit.ax = 0x4C02;
    try {
        softwareInterrupt(*machine, 0x21, exit);
        FAIL() << "the exit service returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 2);
    }
}

TEST(Machine, OplCardTimerAndMissingCard) {
    auto machine = freshMachine();
    auto writeRegister = [&](std::uint8_t reg, std::uint8_t value) {
        out(*machine, OPL_INDEX_PORT, reg);
        out(*machine, OPL_DATA_PORT, value);
    };
    writeRegister(0x04, 0x60);
    writeRegister(0x04, 0x80);
    EXPECT_EQ(in(*machine, OPL_INDEX_PORT) & 0xE0, 0x00);
    writeRegister(0x02, 0xFF);
    writeRegister(0x04, 0x21);
    advanceTime(*machine, machine->time + 100);
    EXPECT_EQ(in(*machine, OPL_INDEX_PORT) & 0xE0, 0xC0);

    machine->opl.connected = false;
    EXPECT_EQ(in(*machine, OPL_INDEX_PORT), 0xFF);
}
