#include "machine/machine.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/services.h"

namespace {

constexpr std::uint8_t IRQ_TIMER = 0;
constexpr std::uint8_t IRQ_KEYBOARD = 1;

void dispatch(Machine& machine, std::uint8_t vector) {
    FarPointer pointer = machine.vectorTable[vector];
    std::uint16_t segment = farSegment(pointer);
    std::uint16_t offset = farOffset(pointer);
    bool savedFlag = machine.interruptsEnabled;
    machine.interruptsEnabled = false;  // the CPU clears IF on entry
    ++machine.handlerDepth;
    if (segment == HANDLER_SEGMENT && offset < machine.handlerCount) {
        const HandlerEntry& entry = machine.handlers[offset];
        entry.function(machine, entry.context);
    }
    --machine.handlerDepth;
    machine.interruptsEnabled = savedFlag;  // iret restores the flags
}

// Raises the requests of the devices whose time has come, without delivering them.
void raiseRequests(Machine& machine) {
    if (keyboardWantsInterrupt(machine.keyboard) && !(machine.pic.pending & (1u << IRQ_KEYBOARD)))
        machine.pic.pending = static_cast<std::uint8_t>(machine.pic.pending | (1u << IRQ_KEYBOARD));
}

std::uint64_t computeNextEvent(const Machine& machine) {
    return std::min(retraceStart(machine.nextRetrace), timerNextInterrupt(machine.timer));
}

// Processes every event up to and including time t: retrace starts and timer interrupts.
void processEvents(Machine& machine, std::uint64_t t) {
    while (t >= machine.nextEventAt) {
        std::uint64_t retraceAt = retraceStart(machine.nextRetrace);
        std::uint64_t timerAt = timerNextInterrupt(machine.timer);
        std::uint64_t next = std::min(retraceAt, timerAt);
        if (next > t) {
            machine.nextEventAt = next;
            break;
        }
        if (timerAt == next) {
            ++machine.timer.ticks;
            machine.pic.pending =
                static_cast<std::uint8_t>(machine.pic.pending | (1u << IRQ_TIMER));
        }
        if (retraceAt == next) {
            std::uint64_t k = machine.nextRetrace++;
            if (machine.host) machine.host->retrace(machine, k);
        }
    }
    raiseRequests(machine);
}

// What every access does first: the events due by now, nearly always none, so the look-ups are
// skipped until the next event's time.
inline void catchUp(Machine& machine) {
    if (machine.time >= machine.nextEventAt)
        processEvents(machine, machine.time);
    else
        raiseRequests(machine);
}

std::uint64_t nextEventTime(Machine& machine) {
    if (machine.nextEventAt == 0) machine.nextEventAt = computeNextEvent(machine);
    return machine.nextEventAt;
}

// Moves time to `target` for a wait: the host may sleep, events on the way are processed. An
// event due at the current time is processed even when there is no time to move.
void waitTo(Machine& machine, std::uint64_t target) {
    if (target > machine.time) {
        if (machine.host) machine.host->waitUntil(machine, target);
        machine.time = target;
    }
    processEvents(machine, machine.time);
}

}  // namespace

// The machine's own interrupt 9: takes the byte and drops it, as a keyboard BIOS whose buffer
// nobody reads.
void machineKeyboardHandler(Machine& machine, void*) {
    (void)in(machine, KEYBOARD_DATA_PORT);
    out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

// The machine's own interrupt 8: the time-of-day tick count.
void machineTimerHandler(Machine& machine, void*) {
    ++machine.biosTicks;
    out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

void resetMachine(Machine& machine, Host* host) {
    machine = Machine{};
    machine.host = host;
    machine.vectorTable[TIMER_INTERRUPT] = registerHandler(machine, machineTimerHandler, nullptr);
    machine.vectorTable[KEYBOARD_INTERRUPT] =
        registerHandler(machine, machineKeyboardHandler, nullptr);
}

FarPointer registerHandler(Machine& machine, InterruptHandler function, void* context) {
    for (int i = 0; i < machine.handlerCount; ++i) {
        if (machine.handlers[i].function == function && machine.handlers[i].context == context)
            return farPointer(HANDLER_SEGMENT, static_cast<std::uint16_t>(i));
    }
    if (machine.handlerCount == MAX_HANDLERS) return NO_HANDLER;
    int index = machine.handlerCount++;
    machine.handlers[index] = {function, context};
    return farPointer(HANDLER_SEGMENT, static_cast<std::uint16_t>(index));
}

// Delivers what is pending; true when at least one handler ran.
static bool deliverQueued(Machine& machine) {
    bool delivered = false;
    while (machine.interruptsEnabled) {
        raiseRequests(machine);
        int line = picNextIrq(machine.pic);
        if (line < 0) return delivered;
        delivered = true;
        std::uint8_t bit = static_cast<std::uint8_t>(1u << line);
        machine.pic.pending = static_cast<std::uint8_t>(machine.pic.pending & ~bit);
        machine.pic.inService = static_cast<std::uint8_t>(machine.pic.inService | bit);
        if (line == IRQ_KEYBOARD) keyboardRaise(machine.keyboard);
        dispatch(machine, static_cast<std::uint8_t>(IRQ_BASE_VECTOR + line));
    }
    return delivered;
}

// Nearly every access: nothing requested and no key byte waiting.
static inline bool deliverPending(Machine& machine) {
    if (machine.pic.pending == 0 && !keyboardWantsInterrupt(machine.keyboard)) return false;
    return deliverQueued(machine);
}

void deliverInterrupts(Machine& machine) {
    (void)deliverPending(machine);
}

void advanceTime(Machine& machine, std::uint64_t t) {
    while (machine.time < t) {
        std::uint64_t step = std::min(t, nextEventTime(machine));
        waitTo(machine, step);
        deliverInterrupts(machine);
    }
    processEvents(machine, machine.time);
    deliverInterrupts(machine);
}

// An access happens at the current instant, after the events due by then have raised their
// requests; the interrupts they raised are taken once the access has completed, as a CPU takes
// them between instructions. So the status read made at the very start of a retrace still sees
// the retrace bit, however many key bytes that retrace brings.
std::uint8_t portIn(Machine& machine, std::uint16_t port) {
    catchUp(machine);
    std::uint8_t value = 0xFF;
    bool statusRead = false;
    switch (port) {
        case VGA_INPUT_STATUS_PORT:
            value = vgaReadInputStatus(machine.vga, machine.time);
            statusRead = true;
            break;
        case KEYBOARD_DATA_PORT:
            value = machine.keyboard.data;
            break;
        case SYSTEM_CONTROL_PORT:
            value = machine.keyboard.systemControl;
            break;
        case PIC_DATA_PORT:
            value = machine.pic.mask;
            break;
        case OPL_INDEX_PORT:
            value = oplReadStatus(machine.opl, machine.time);
            break;
        case OPL_DATA_PORT:
            value = oplReadData(machine.opl);
            break;
        default:
            break;
    }
    std::uint64_t readAt = machine.time;
    machine.time += 1;
    bool polling = statusRead && machine.lastAccessWasStatusRead && value == machine.lastStatus;
    bool interrupted = deliverPending(machine);
    machine.lastAccessWasStatusRead = statusRead && !interrupted;
    machine.lastStatus = value;

    // A program that reads the status port again and again, seeing the same value, is waiting
    // for the retrace bit to change: jump to the change (or to an earlier event). The reads it
    // would have made in between all give the same value, so the outcome is the same. The change
    // is looked for after the instant of this read, not after the access ends: when the bit
    // changes at the very instant the next read would be made (the pulse's end, a retrace's
    // start), there is nothing to jump over, and that read must see the new value. Requests
    // raised on the way are taken after the next access.
    if (polling && !interrupted) {
        std::uint64_t target = std::min(vgaNextStatusChange(readAt), nextEventTime(machine));
        waitTo(machine, target);
    }
    return value;
}

void out(Machine& machine, std::uint16_t port, std::uint8_t value) {
    catchUp(machine);
    switch (port) {
        case VGA_DAC_WRITE_INDEX_PORT:
            vgaWriteDacIndex(machine.vga, value);
            break;
        case VGA_DAC_DATA_PORT:
            vgaWriteDacData(machine.vga, value);
            break;
        case SYSTEM_CONTROL_PORT:
            machine.keyboard.systemControl = value;
            break;
        case PIC_COMMAND_PORT:
            if (value == PIC_END_OF_INTERRUPT) {
                if (picEndOfInterrupt(machine.pic) == IRQ_KEYBOARD)
                    machine.keyboard.awaitingEndOfInterrupt = false;
            }
            break;
        case PIC_DATA_PORT:
            machine.pic.mask = value;
            break;
        case PIT_CONTROL_PORT:
            timerWriteControl(machine.timer, value);
            break;
        case PIT_CHANNEL0_PORT:
            timerWriteChannel0(machine.timer, value, machine.time);
            machine.nextEventAt = 0;  // a new divisor moves the next interrupt
            break;
        case OPL_INDEX_PORT:
            oplWriteIndex(machine.opl, value);
            break;
        case OPL_DATA_PORT:
            oplWriteData(machine.opl, value, machine.time);
            break;
        default:
            break;
    }
    machine.time += 1;
    machine.lastAccessWasStatusRead = false;
    (void)deliverPending(machine);
}

void cli(Machine& machine) {
    machine.interruptsEnabled = false;
}

void sti(Machine& machine) {
    machine.interruptsEnabled = true;
    deliverInterrupts(machine);
}

CpuFlags pushf(const Machine& machine) {
    return machine.interruptsEnabled ? INTERRUPT_FLAG : 0;
}

void popf(Machine& machine, CpuFlags flags) {
    if (flags & INTERRUPT_FLAG)
        sti(machine);
    else
        cli(machine);
}

void enterHalt(Machine& machine) {
    machine.halted = true;
    machine.lastAccessWasStatusRead = false;
}

bool runHalt(Machine& machine) {
    // A retrace edge passed in the halt ends this part of it, unless it raised an interrupt:
    // then the program runs again first. The edge due at this very instant counts.
    const std::uint64_t edge = machine.nextRetrace;
    processEvents(machine, machine.time);
    for (;;) {
        raiseRequests(machine);
        if (machine.interruptsEnabled && picNextIrq(machine.pic) >= 0) {
            machine.halted = false;
            deliverInterrupts(machine);
            return true;
        }
        if (machine.nextRetrace != edge) return false;
        waitTo(machine, nextEventTime(machine));
    }
}

void halt(Machine& machine) {
    enterHalt(machine);
    while (!runHalt(machine)) {
    }
}

std::uint8_t* videoMemory(Machine& machine) {
    return machine.vga.memory.data();
}

void softwareInterrupt(Machine& machine, std::uint8_t number, Registers& registers) {
    if (number == VIDEO_BIOS_INTERRUPT) {
        if (registers.ax == VIDEO_DISPLAY_COMBINATION) {
            if (machine.host && machine.host->vgaPresent()) {
                registers.ax = VIDEO_DISPLAY_COMBINATION_SUPPORTED;
                registers.bx = VIDEO_VGA_COLOUR_DISPLAY;
            }
            return;
        }
        if (registers.ah() == VIDEO_SET_MODE) {
            vgaSetMode(machine.vga, registers.al());
            if (machine.host) machine.host->modeSet(machine, registers.al());
        }
        return;
    }
    if (number == DOS_INTERRUPT) {
        switch (registers.ah()) {
            case DOS_EXIT:
                throw ProgramExit{registers.al()};
            case DOS_GET_VECTOR: {
                FarPointer pointer = machine.vectorTable[registers.al()];
                registers.es = farSegment(pointer);
                registers.bx = farOffset(pointer);
                return;
            }
            case DOS_SET_VECTOR:
                machine.vectorTable[registers.al()] = farPointer(registers.ds, registers.dx);
                return;
            default:
                return;
        }
    }
}
