/*
 * Turns notes, instruments, levels and pitch changes into FM register writes for one channel at a
 * time. The player's register copy serves as the readable side of the chip: key-on and key-scale
 * bits are taken from it whenever a write must preserve them. Channel state keeps levels before
 * master volume is applied and the frequency word last set, so later changes start from exact
 * values. Pitch moves are computed on the frequency word by raiseFrequency and lowerFrequency,
 * then sent by setFrequency. Most writes are cached; the key-on and key-off steps of a note are
 * forced.
 */
#include "music/voices.h"

#include <algorithm>

#include "core/fixed16.h"
#include "music/music_state.h"

namespace {

std::uint8_t modulatorOf(int channel) {
    return OPERATOR_OFFSETS[channel];
}
// For channel 4 the modulator offset is 09h and the carrier's 0Ch, so their level registers are
// 49h and 4Ch.
std::uint8_t reg(std::uint8_t base, int offset) {
    return static_cast<std::uint8_t>(base + offset);
}
std::uint8_t lowByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint8_t highByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
// HIGHEST_BLOCK is 7, so it also serves as the mask for the three block bits.
int blockOf(std::uint16_t word) {
    return (word >> BLOCK_SHIFT) & HIGHEST_BLOCK;
}

// The key-on bit comes from the original word, so moving the pitch does not change whether the
// word means a struck note. The block must already be 0 to 7, as it is not masked.
std::uint16_t composeWord(std::int16_t fnumber, int block, std::uint16_t original) {
    return static_cast<std::uint16_t>((fnumber & FNUMBER_BITS) | (block << BLOCK_SHIFT) |
                                      (original & KEY_ON_BIT));
}

// Writes a level register: key-scale bits as the chip last received them, level scaled.
void writeLevel(MusicPlayer& player, std::uint8_t levelReg, std::uint8_t level) {
    // Scaling happens on the way out and the channel keeps its unscaled level, so repeated volume
    // changes do not add up rounding losses.
    writeOplCached(player, levelReg,
                   static_cast<std::uint8_t>((player.oplShadow[levelReg] & KEY_SCALE_LEVEL_BITS) |
                                             scaleLevel(player, level)));
}

// The modulator's and the carrier's byte of one operator register.
void writeOperatorPair(MusicPlayer& player, std::uint8_t base, int channel, OperatorPair pair) {
    std::uint8_t mod = modulatorOf(channel);
    writeOplCached(player, reg(base, mod), pair.modulator);
    writeOplCached(player, reg(base, mod + CARRIER_OFFSET), pair.carrier);
}

void writeChannelLevels(MusicPlayer& player, int channel) {
    const ChannelState& state = player.channels[channel];
    std::uint8_t mod = modulatorOf(channel);
    writeLevel(player, reg(REG_LEVEL, mod), state.modulatorLevel);
    writeLevel(player, reg(REG_LEVEL, mod + CARRIER_OFFSET), state.carrierLevel);
}

}  // namespace

// Attenuation is turned into loudness, scaled and turned back. With attenuation 23 and volume 32,
// 40 * 32 / 64 = 20, giving 43. Volume 64 leaves the value unchanged and volume 0 gives 63, the
// quietest. Attenuation must not exceed 63.
std::uint8_t scaleLevel(const MusicPlayer& player, std::uint8_t attenuation) {
    return static_cast<std::uint8_t>(63 - ((63 - attenuation) * player.masterVolume) / 64);
}

void setChannelLevels(MusicPlayer& player, int channel, std::uint8_t modulator,
                      std::uint8_t carrier) {
    ChannelState& state = player.channels[channel];
    state.modulatorLevel = modulator & TOTAL_LEVEL_BITS;
    state.carrierLevel = carrier & TOTAL_LEVEL_BITS;
    writeChannelLevels(player, channel);
}

void applyInstrumentLevels(MusicPlayer& player, int channel, std::uint8_t instrument) {
    InstrumentRecord record = readInstrument(channelModule(player, channel), instrument);
    setChannelLevels(player, channel, record.level.modulator & TOTAL_LEVEL_BITS,
                     record.level.carrier & TOTAL_LEVEL_BITS);
}

void loadInstrument(MusicPlayer& player, int channel, std::uint8_t instrument) {
    ChannelState& state = player.channels[channel];
    InstrumentRecord record = readInstrument(channelModule(player, channel), instrument);
    state.arpeggioPosition = record.arpeggioStart;
    state.arpeggioCountdown = 0;
    // A record speed of 0 is stored as 1, so the channel never takes a zero speed from an
    // instrument.
    state.arpeggioSpeed = record.arpeggioSpeed ? record.arpeggioSpeed : 1;

    std::uint8_t mod = modulatorOf(channel);
    std::uint8_t car = static_cast<std::uint8_t>(mod + CARRIER_OFFSET);
    // These writes are cached, so loading the same instrument again costs port accesses just for
    // registers that have changed since.
    writeOplCached(player, reg(REG_FEEDBACK, channel), record.feedback);
    writeOperatorPair(player, REG_CHARACTER, channel, record.character);
    writeOperatorPair(player, REG_ATTACK_DECAY, channel, record.attackDecay);
    writeOperatorPair(player, REG_SUSTAIN_RELEASE, channel, record.sustainRelease);
    writeOperatorPair(player, REG_WAVEFORM, channel, record.waveform);
    // The record's key-scale bits with the channel's own levels (the record's levels reached the
    // channel when a row named the instrument).
    writeOplCached(player, reg(REG_LEVEL, mod),
                   static_cast<std::uint8_t>((record.level.modulator & KEY_SCALE_LEVEL_BITS) |
                                             scaleLevel(player, state.modulatorLevel)));
    // writeLevel would not do for either operator here, because it would keep the key-scale bits
    // of the previously loaded instrument.
    writeOplCached(player, reg(REG_LEVEL, car),
                   static_cast<std::uint8_t>((record.level.carrier & KEY_SCALE_LEVEL_BITS) |
                                             scaleLevel(player, state.carrierLevel)));
}

void noteOn(MusicPlayer& player, int channel, std::uint8_t note) {
    // The chip starts an envelope when key-on goes from 0 to 1, so a note still held must be
    // released first.
    keyOff(player, channel);
    std::uint16_t word = noteWord(note);
    // The low byte goes first so that the pitch is complete when key-on arrives. Note 49 gives the
    // word 3157h: 57h goes to A0h + channel, then 31h to B0h + channel. Note 0 gives the word 0,
    // which has no key-on bit, so nothing is struck.
    writeOplCached(player, reg(REG_FNUMBER_LOW, channel), lowByte(word));
    writeOplForced(player, reg(REG_KEY_BLOCK, channel), highByte(word));
    ChannelState& state = player.channels[channel];
    state.frequency = word;
    state.slideOffset = 0;
}

// Block and F-number bits are kept, so the note fades out at its own pitch. The value comes from
// the copy because the chip's registers cannot be read back.
void keyOff(MusicPlayer& player, int channel) {
    std::uint8_t keyReg = reg(REG_KEY_BLOCK, channel);
    std::uint8_t value = player.oplShadow[keyReg];
    if (value & KEY_ON_REGISTER_BIT)
        writeOplForced(player, keyReg, static_cast<std::uint8_t>(value & ~KEY_ON_REGISTER_BIT));
}

void keyOn(MusicPlayer& player, int channel) {
    std::uint8_t keyReg = reg(REG_KEY_BLOCK, channel);
    if (player.oplShadow[keyReg] & KEY_ON_REGISTER_BIT) keyOff(player, channel);
    // The copy is read again here because keyOff may just have changed it.
    writeOplForced(player, keyReg,
                   static_cast<std::uint8_t>(player.oplShadow[keyReg] | KEY_ON_REGISTER_BIT));
}

void writeFrequencyRegisters(MusicPlayer& player, int channel, std::uint16_t word) {
    std::uint8_t keyReg = reg(REG_KEY_BLOCK, channel);
    writeOplCached(player, reg(REG_FNUMBER_LOW, channel), lowByte(word));
    // The key state is taken from the copy and the word's own key-on bit is masked off, so a
    // stored word such as 3157h cannot strike a released channel. A small slide often changes the
    // low byte alone, and this write is then skipped.
    writeOplCached(player, keyReg,
                   static_cast<std::uint8_t>((player.oplShadow[keyReg] & KEY_ON_REGISTER_BIT) |
                                             (highByte(word) & (BLOCK_BITS | FNUMBER_HIGH_BITS))));
}

void setFrequency(MusicPlayer& player, int channel, std::uint16_t word) {
    writeFrequencyRegisters(player, channel, word);
    player.channels[channel].frequency = word;
}

void setFrequencyWithOffset(MusicPlayer& player, int channel, std::uint16_t word,
                            std::int16_t offset) {
    std::uint16_t moved = offset >= 0 ? raiseFrequency(word, static_cast<std::uint16_t>(offset))
                                      : lowerFrequency(word, static_cast<std::uint16_t>(-offset));
    setFrequency(player, channel, moved);
}

// F-number 640 in block 4 raised by 20 gives 660, which becomes 330 in block 5: nearly the same
// pitch, one octave register higher. Reaching exactly 647 also carries, giving 323.
std::uint16_t raiseFrequency(std::uint16_t word, std::uint16_t amount) {
    std::int16_t f = wrapAdd16(word & FNUMBER_BITS, amount);
    int block = blockOf(word);
    if (f < FNUM_CARRY_UP) return composeWord(f, block, word);
    // A large step may need several halvings: 2000 becomes 1000, then 500 two blocks up. Running
    // out of blocks drops the whole move.
    do {
        if (block == HIGHEST_BLOCK) return word;
        f = static_cast<std::int16_t>(f >> 1);
        ++block;
    } while (f > FNUM_CARRY_UP);
    return composeWord(f, block, word);
}

// F-number 350 in block 4 lowered by 20 gives 330, which becomes 660 in block 3. Exactly 343
// carries as well, to 686. In block 0 there is nowhere to carry, so a result of 343 or less
// returns the input word.
std::uint16_t lowerFrequency(std::uint16_t word, std::uint16_t amount) {
    std::int16_t difference = wrapSub16(word & FNUMBER_BITS, amount);
    int block = blockOf(word);
    if (difference > FNUM_CARRY_DOWN) return composeWord(difference, block, word);
    // Doubled without wrapping: a pitch below zero never climbs back into the range, so it falls
    // back to the input like any other slide past block 0, however far it doubles.
    int f = difference;
    do {
        if (block == 0) return word;
        f *= 2;
        --block;
    } while (f < FNUM_CARRY_DOWN);
    // At most 686 comes out of the loop, so the value fits the ten F-number bits.
    return composeWord(static_cast<std::int16_t>(f), block, word);
}

void silenceChannel(MusicPlayer& player, int channel) {
    std::uint8_t mod = modulatorOf(channel);
    std::uint8_t car = static_cast<std::uint8_t>(mod + CARRIER_OFFSET);
    // Fastest attack, decay and release, lowest sustain level.
    writeOplCached(player, reg(REG_ATTACK_DECAY, mod), 0xFF);
    // The envelope rates must be in place before the key-on and key-off below, since they decide
    // how fast the channel dies away.
    writeOplCached(player, reg(REG_ATTACK_DECAY, car), 0xFF);
    writeOplCached(player, reg(REG_SUSTAIN_RELEASE, mod), 0xFF);
    writeOplCached(player, reg(REG_SUSTAIN_RELEASE, car), 0xFF);
    // A key-on at F-number 0, block 0, with the modulator fully attenuated; then the key off.
    writeOplCached(player, reg(REG_KEY_BLOCK, channel), KEY_ON_REGISTER_BIT);
    // The mute goes to the register alone. The channel's stored modulatorLevel stays, so the next
    // level write brings it back.
    std::uint8_t levelReg = reg(REG_LEVEL, mod);
    writeOplCached(player, levelReg,
                   static_cast<std::uint8_t>(player.oplShadow[levelReg] | TOTAL_LEVEL_BITS));
    // The copy holds the key-on value from above, so this cached write differs from it and does
    // reach the chip.
    writeOplCached(player, reg(REG_KEY_BLOCK, channel), 0x00);
}

void silenceAllChannels(MusicPlayer& player) {
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        silenceChannel(player, channel);
}

MusicResult setMasterVolume(MusicPlayer& player, std::uint16_t level) {
    // The test runs on the full 16 bits; after narrowing to a byte, 320 would pass as 64.
    if (level > FULL_MASTER_VOLUME) return {false, 0};
    if (level == player.masterVolume) return {};
    player.masterVolume = static_cast<std::uint8_t>(level);
    // Inactive channels need no write now, because scaleLevel applies the new volume the next time
    // their levels are sent.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (player.channels[channel].active != 0) writeChannelLevels(player, channel);
    return {};
}
