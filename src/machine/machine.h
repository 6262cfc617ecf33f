// The PC the game was written for, as far as the game can see it: an I/O port bus, video memory,
// an interrupt vector table with cli/sti/hlt, and the BIOS and DOS services it calls.
//
// Machine time is counted in microseconds. Every port access costs 1 us; waits (polling the
// VGA status port, halt) move time to the awaited event. Events in time order:
//   - retrace k starts at k * RETRACE_PERIOD_US (k = 1, 2, ...): the host is told (it feeds the
//     key bytes stamped for k into the keyboard controller, takes screenshots, presents);
//   - the interval timer raises IRQ 0 at its programmed rate;
//   - the keyboard controller raises IRQ 1 for each byte it holds.
// Interrupts are delivered only while enabled, between port accesses and inside halt, one at a
// time, through the vector table.
#pragma once

#include <array>
#include <cstdint>

#include "machine/interrupt_controller.h"
#include "machine/interval_timer.h"
#include "machine/keyboard_controller.h"
#include "machine/opl2_card.h"
#include "machine/vga.h"

struct Machine;
struct Host;

// An interrupt handler of the program: a plain function with the context it was registered with.
using InterruptHandler = void (*)(Machine& machine, void* context);

// A real-mode far pointer as the vector table stores it: offset in the low word, segment high.
using FarPointer = std::uint32_t;
constexpr FarPointer farPointer(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<FarPointer>(segment) << 16) | offset;
}
constexpr std::uint16_t farSegment(FarPointer pointer) {
    return static_cast<std::uint16_t>(pointer >> 16);
}
constexpr std::uint16_t farOffset(FarPointer pointer) {
    return static_cast<std::uint16_t>(pointer & 0xFFFF);
}

constexpr std::uint64_t RETRACE_PERIOD_US = 14268;  // 70.086 Hz
constexpr std::uint64_t RETRACE_PULSE_US = 64;      // bit 3 of 3DAh is set this long
constexpr int MAX_HANDLERS = 32;
constexpr std::uint16_t HANDLER_SEGMENT = 0xF000;  // where registered handlers "live"
// A pointer into the handlers' segment past every handler: an interrupt through it returns at
// once, as through a lone IRET.
constexpr FarPointer NO_HANDLER = farPointer(HANDLER_SEGMENT, 0xFFFF);
static_assert(MAX_HANDLERS < 0xFFFF);

// The general registers a BIOS or DOS service reads and writes.
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, ds = 0, es = 0;
    std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
    std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
};

// Thrown by the DOS exit service; main catches it and leaves with the code.
struct ProgramExit {
    int code;
};

struct HandlerEntry {
    InterruptHandler function = nullptr;
    void* context = nullptr;
};

struct Machine {
    Host* host = nullptr;
    std::uint64_t time = 0;         // machine time in microseconds
    bool interruptsEnabled = true;  // the CPU's interrupt flag
    std::uint64_t nextRetrace = 1;  // the next retrace whose start has not been processed
    // The earliest of the next retrace start and the next timer interrupt, as last worked out
    // (0: to be worked out again). Nothing can fall due before it, so a port access that comes
    // earlier skips the event look-ups.
    std::uint64_t nextEventAt = 0;
    int handlerDepth = 0;  // > 0 while an interrupt handler runs
    // The CPU sits in hlt: from enterHalt until an interrupt is delivered. A halt can stop at a
    // retrace edge with the CPU still halted and go on later (runHalt), so it is part of the
    // state between two steps of the program.
    bool halted = false;

    std::array<FarPointer, 256> vectorTable{};  // the real-mode interrupt vector table
    std::array<HandlerEntry, MAX_HANDLERS> handlers{};
    int handlerCount = 0;

    Vga vga;
    KeyboardController keyboard;
    InterruptController pic;
    IntervalTimer timer;
    Opl2Card opl;

    // Spin detection on the VGA status port (see in()).
    bool lastAccessWasStatusRead = false;
    std::uint8_t lastStatus = 0;

    std::uint32_t biosTicks = 0;  // counted by the machine's own interrupt 8 handler
};

// Power-on: clears everything, installs the machine's own handlers for interrupts 8 and 9.
void resetMachine(Machine& machine, Host* host);
// The machine's own handlers (no context): interrupt 8 counts the BIOS ticks, interrupt 9 takes
// a key byte and drops it. resetMachine registers them first, in this order.
void machineTimerHandler(Machine& machine, void* context);
void machineKeyboardHandler(Machine& machine, void* context);

// Port access: 1 us each; the events due by then are processed before the access, the
// interrupts they raise delivered after it. in() is below.
void out(Machine& machine, std::uint16_t port, std::uint8_t value);
// A port read, the whole way (in() takes it but for its one short case).
std::uint8_t portIn(Machine& machine, std::uint16_t port);

// The FM card's data port is read 35 times after every register write, as the card's delay: while
// no event is due and nothing is requested such a read only takes its microsecond, so it is done
// here, inline, with the same effect as the whole way.
inline std::uint8_t in(Machine& machine, std::uint16_t port) {
    if (port != OPL_DATA_PORT || machine.time >= machine.nextEventAt || machine.pic.pending != 0 ||
        keyboardWantsInterrupt(machine.keyboard))
        return portIn(machine, port);
    const std::uint8_t value = oplReadData(machine.opl);
    machine.time += 1;
    machine.lastAccessWasStatusRead = false;
    machine.lastStatus = value;
    return value;
}

void cli(Machine& machine);
void sti(Machine& machine);

// The CPU's flags word as pushf saves it; of its bits the machine keeps only the interrupt flag.
using CpuFlags = std::uint16_t;
constexpr CpuFlags INTERRUPT_FLAG = 0x0200;
// pushf: the flags as they stand, for a later popf.
CpuFlags pushf(const Machine& machine);
// popf: puts the interrupt flag back as pushf saw it; setting it takes what is pending, as sti.
void popf(Machine& machine, CpuFlags flags);
// Sleeps until an interrupt has been delivered (moving time to the next event if none is pending):
// enterHalt, then runHalt until it returns true.
void halt(Machine& machine);
// hlt in steps. enterHalt stops the CPU (halted). runHalt sleeps on: it returns true once an
// interrupt has been delivered (the CPU runs again), or false, still halted, at a retrace edge
// that raised no interrupt; calling it again goes on with the same halt.
void enterHalt(Machine& machine);
bool runHalt(Machine& machine);

// Video memory at A000:0000, 64 KB.
std::uint8_t* videoMemory(Machine& machine);

// Makes a handler reachable through the vector table; returns its far pointer (the same one for
// the same function and context). With all MAX_HANDLERS places taken by others it returns
// NO_HANDLER and every handler already registered stays as it was.
FarPointer registerHandler(Machine& machine, InterruptHandler function, void* context);

// Software interrupts: 10h (video BIOS) and 21h (DOS). Other numbers do nothing.
void softwareInterrupt(Machine& machine, std::uint8_t number, Registers& registers);

// Moves machine time forward to t, processing retrace starts and timer ticks on the way and
// delivering interrupts as they fall due. Hosts and tests use it; the program moves time only
// by port accesses and halt.
void advanceTime(Machine& machine, std::uint64_t t);

// Delivers pending interrupts while they are enabled (called between port accesses).
void deliverInterrupts(Machine& machine);

// Start time of retrace k.
constexpr std::uint64_t retraceStart(std::uint64_t k) {
    return k * RETRACE_PERIOD_US;
}
