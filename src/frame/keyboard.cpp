/*
 * Puts the handler into the interrupt vector table, keeping the old vector for the way out. The
 * handler turns scan codes into the 0 or 1 entries that keyDown reads.
 */
#include "frame/keyboard.h"

#include "game/game.h"
#include "machine/services.h"

void installKeyboardHandler(Game& game) {
    cli(game.machine);
    game.keyboard.savedKeyboardVector = game.machine.vectorTable[KEYBOARD_INTERRUPT];
    game.machine.vectorTable[KEYBOARD_INTERRUPT] =
        registerHandler(game.machine, keyboardInterrupt, &game);
    sti(game.machine);
}

void restoreKeyboardHandler(Game& game) {
    cli(game.machine);
    game.machine.vectorTable[KEYBOARD_INTERRUPT] = game.keyboard.savedKeyboardVector;
    sti(game.machine);
}

void keyboardInterrupt(Machine& machine, void* context) {
    Game& game = *static_cast<Game*>(context);
    cli(machine);
    std::uint8_t byte = in(machine, KEYBOARD_DATA_PORT);
    // The prefix E0h is dropped, so an extended key shares the entry of its plain twin: 48h sets
    // entry 48h, C8h clears it.
    if (byte != 0xE0 && byte != 0x2A) {
        volatile std::uint8_t* entry = &game.keyboard.keyTable[byte & 0x7F];
        *entry = (byte & 0x80) ? 0 : 1;
    }
    std::uint8_t control = in(machine, SYSTEM_CONTROL_PORT);
    out(machine, SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(control | 0x82));
    out(machine, SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>((control | 0x82) & 0x7F));
    // Without this the interrupt controller would hold back further key interrupts.
    out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
    sti(machine);
}
