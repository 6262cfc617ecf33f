// The sixteen row effects, run on every tick of the row (the first included) after the channel's
// arpeggio-list step. An effect that ends itself clears the channel's effect and parameter.
//
//   0 arpeggio xy          4 vibrato xy            8 key off (once)     C set volume
//   1 pitch slide up       5 volume slide + 3      9 -                  D pattern break (once)
//   2 pitch slide down     6 volume slide + 4      A volume slide x0/0y E -
//   3 tone portamento      7 -                     B position jump      F speed / tempo (once)
#pragma once

#include <array>
#include <cstdint>

struct MusicPlayer;

// The first half of a sine period scaled to 255.
constexpr std::array<std::uint8_t, 32> VIBRATO_SINE = {
    0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
    255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

constexpr std::uint32_t PIT_TEMPO_DIVIDEND = 2982950;
constexpr std::uint8_t MIN_TEMPO = 50;
constexpr std::uint8_t MAX_SPEED = 31;
constexpr std::uint8_t PIT_MODE_SQUARE_WAVE = 0x36;  // channel 0, low then high byte, mode 3

// The timer divisor for a tempo in beats per minute (tempos below 50 count as 50).
constexpr std::uint16_t tempoDivisor(std::uint8_t tempo) {
    return static_cast<std::uint16_t>(PIT_TEMPO_DIVIDEND / (tempo < MIN_TEMPO ? MIN_TEMPO : tempo));
}

// Runs effect 0..15 of the channel's current row for this tick.
void runEffect(MusicPlayer& player, int channel, std::uint8_t effect, std::uint8_t parameter);
// One step of tone portamento from the chip's pitch towards portamentoTarget.
void stepPortamento(MusicPlayer& player, int channel);
// Advances the vibrato phase and sends frequency +/- the sine offset, leaving `frequency` alone.
void stepVibrato(MusicPlayer& player, int channel, std::uint8_t speed, std::uint8_t depth);
// Moves both levels by a quarter-step amount, carrying the fraction from tick to tick.
void slideVolume(MusicPlayer& player, int channel, std::uint8_t parameter);
// Loads the system timer with `divisor` (interrupts held off for the three port writes).
void programTimer(MusicPlayer& player, std::uint16_t divisor);
