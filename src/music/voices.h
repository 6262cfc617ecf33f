// The nine melodic channels: notes, instruments, levels and pitch turned into register writes.
//
// Frequency word (16 bits):  00kb bbff ffff ffff
//   f = F-number (bits 9..0), b = block / octave (bits 12..10), k = key-on (bit 13).
//   The low byte goes to A0h + channel, the high byte to B0h + channel.
// Channel c's modulator is at OPERATOR_OFFSETS[c] in the operator registers (20h, 40h, 60h, 80h,
// E0h); its carrier is 3 further on.
#pragma once

#include <array>
#include <cstdint>

#include "opl2/opl_registers.h"

struct MusicPlayer;
struct MusicResult;

constexpr std::array<std::uint16_t, 12> NOTE_FNUMBERS = {343, 363, 385, 408, 432, 458,
                                                         485, 514, 544, 577, 611, 647};
constexpr std::array<std::uint8_t, 9> OPERATOR_OFFSETS = {0x00, 0x01, 0x02, 0x08, 0x09,
                                                          0x0A, 0x10, 0x11, 0x12};
constexpr std::uint8_t CARRIER_OFFSET = 3;
constexpr std::int16_t FNUM_CARRY_UP = 647;
constexpr std::int16_t FNUM_CARRY_DOWN = 343;
constexpr std::uint16_t FNUMBER_BITS = 0x03FF;
constexpr int BLOCK_SHIFT = 10;
constexpr int HIGHEST_BLOCK = 7;
constexpr std::uint16_t KEY_ON_BIT = 0x2000;
constexpr std::uint8_t HIGHEST_NOTE = 96;
constexpr std::uint8_t FULL_MASTER_VOLUME = 64;

// Note n (1..96): key-on, block (n - 1) div 12, F-number of semitone (n - 1) mod 12; 0 = no note;
// 97..112 repeat note 96.
constexpr std::array<std::uint16_t, 113> NOTE_TABLE = [] {
    std::array<std::uint16_t, 113> table{};
    for (int n = 1; n <= 112; ++n) {
        int k = (n <= HIGHEST_NOTE ? n : HIGHEST_NOTE) - 1;
        table[n] = static_cast<std::uint16_t>(KEY_ON_BIT | ((k / 12) << BLOCK_SHIFT) |
                                              NOTE_FNUMBERS[k % 12]);
    }
    return table;
}();

// NOTE_TABLE for any row note: notes above 112 sound as note 96.
constexpr std::uint16_t noteWord(std::uint8_t note) {
    return NOTE_TABLE[note < NOTE_TABLE.size() ? note : HIGHEST_NOTE];
}

struct ChannelState {
    std::uint8_t active = 0;
    std::uint8_t instrument = 0;
    std::uint8_t rowNote = 0;
    std::uint8_t baseNote = 0;
    std::uint8_t modulatorLevel = 0;
    std::uint8_t carrierLevel = 0;
    std::uint8_t vibratoPhase = 0;
    std::uint8_t vibratoSpeed = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t effect = 0;
    std::uint8_t effectParameter = 0;
    std::uint16_t frequency = 0;
    std::int16_t slideOffset = 0;
    std::uint16_t portamentoTarget = 0;
    std::uint16_t portamentoSpeed = 0;
    std::uint8_t arpeggioSpeed = 0;
    std::uint8_t arpeggioPosition = 0;
    std::uint8_t arpeggioCountdown = 0;
    std::uint8_t volumeSlideFraction = 0;
    std::uint8_t slot = 0;
};

// Attenuation 0..63 with the master volume applied: 63 - ((63 - a) * volume) div 64.
std::uint8_t scaleLevel(const MusicPlayer& player, std::uint8_t attenuation);
// Stores both levels (6 bits each) and sends them scaled, keeping the key-scale bits on the chip.
void setChannelLevels(MusicPlayer& player, int channel, std::uint8_t modulator,
                      std::uint8_t carrier);
// The instrument record's two levels become the channel's levels.
void applyInstrumentLevels(MusicPlayer& player, int channel, std::uint8_t instrument);
// Sends the record's registers (with the channel's current levels) and starts its arpeggio list.
void loadInstrument(MusicPlayer& player, int channel, std::uint8_t instrument);
// Releases the channel, then strikes `note` afresh; the slide starts again from 0.
void noteOn(MusicPlayer& player, int channel, std::uint8_t note);
// Clears the key-on bit if it is set (one forced write), else writes nothing.
void keyOff(MusicPlayer& player, int channel);
// Sets the key-on bit; a sounding note is released first so the chip strikes it again.
void keyOn(MusicPlayer& player, int channel);
// Moves the pitch to `word`, leaving the key state as it is.
void setFrequency(MusicPlayer& player, int channel, std::uint16_t word);
// What setFrequency sends to the chip, without storing `word` as the channel's frequency: the
// vibrato wobbles around that frequency and leaves it as it was.
void writeFrequencyRegisters(MusicPlayer& player, int channel, std::uint16_t word);
// setFrequency after raising (offset >= 0) or lowering (offset < 0) the word by |offset|.
void setFrequencyWithOffset(MusicPlayer& player, int channel, std::uint16_t word,
                            std::int16_t offset);
// `word` moved up by `amount` F-number steps, carried into higher blocks at 647; a pitch above
// block 7 gives `word` unchanged.
std::uint16_t raiseFrequency(std::uint16_t word, std::uint16_t amount);
// `word` moved down, carried into lower blocks at 343; a pitch below block 0 gives `word`.
std::uint16_t lowerFrequency(std::uint16_t word, std::uint16_t amount);
// Fast envelopes, a brief key-on at frequency 0, modulator muted, key off.
void silenceChannel(MusicPlayer& player, int channel);
void silenceAllChannels(MusicPlayer& player);
// Level 0..64; false (code 0) above 64. A change is sent at once to every active channel.
MusicResult setMasterVolume(MusicPlayer& player, std::uint16_t level);
