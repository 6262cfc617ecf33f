// The FM sound card's register side at ports 388h (index / status) and 389h (data): the register
// latch, the two timers with their status flags on machine time, and a listener that receives
// every register write stamped with machine time (the chip model, captures). Without a card
// (connected = false) reads give FFh and writes vanish.
#pragma once

#include <cstdint>

constexpr std::uint16_t OPL_CARD_INDEX_PORT = 0x388;
constexpr std::uint16_t OPL_CARD_DATA_PORT = 0x389;
constexpr std::uint64_t OPL_TIMER1_STEP_US = 80;   // timer 1 counts in 80 us steps
constexpr std::uint64_t OPL_TIMER2_STEP_US = 320;  // timer 2 in 320 us steps

using OplWriteListener = void (*)(void* context, std::uint64_t time, std::uint8_t reg,
                                  std::uint8_t value);

struct OplTimer {
    std::uint8_t preset = 0;
    bool running = false;
    std::uint64_t startTime = 0;
};

struct Opl2Card {
    bool connected = true;
    std::uint8_t index = 0;
    OplTimer timer1, timer2;
    std::uint8_t control = 0;  // register 04h as last written without bit 7
    std::uint8_t flags = 0;    // status bits 7..5
    OplWriteListener listener = nullptr;
    void* listenerContext = nullptr;
};

void oplWriteIndex(Opl2Card& card, std::uint8_t value);
void oplWriteData(Opl2Card& card, std::uint8_t value, std::uint64_t time);
std::uint8_t oplReadStatus(Opl2Card& card, std::uint64_t time);
