/*
 * Routes port writes to the card's timers and listeners and status reads to the timers; a data
 * write goes to the register latched by the last index write.
 */
#include "machine/opl2_card.h"

void oplWriteIndex(Opl2Card& card, std::uint8_t value) {
    if (!card.connected) return;
    card.index = value;
}

void oplWriteData(Opl2Card& card, std::uint8_t value, std::uint64_t time) {
    if (!card.connected) return;
    oplTimersWrite(card.timers, card.index, value, oplClockAt(time));
    for (int i = 0; i < card.listenerCount; ++i)
        card.listeners[i].function(card.listeners[i].context, time, card.index, value);
}

std::uint8_t oplReadStatus(Opl2Card& card, std::uint64_t time) {
    if (!card.connected) return 0xFF;
    return oplTimersStatus(card.timers, oplClockAt(time));
}

bool oplAddListener(Opl2Card& card, OplWriteListener function, void* context) {
    // Refusing a null function here lets oplWriteData call the first listenerCount entries without
    // a check.
    if (card.listenerCount == OPL_MAX_LISTENERS || !function) return false;
    card.listeners[card.listenerCount++] = {function, context};
    return true;
}
