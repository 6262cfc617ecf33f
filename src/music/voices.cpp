/*
 * Turns notes, instruments and volumes into register writes for one channel, a modulator and a
 * carrier operator. The register copy is also the player's memory of the chip: key state and
 * key-scale bits are read back from it, because the chip's registers cannot be read. ChannelState
 * holds the levels before master volume and the last frequency word. Pitch changes go through
 * raiseFrequency or lowerFrequency and then setFrequency, while noteOn, keyOff and keyOn decide
 * when a note is struck.
 */
#include "music/voices.h"

#include <algorithm>

#include "core/fixed16.h"
#include "music/music_state.h"

namespace {

std::uint8_t modulatorOf(int channel) {
    return OPERATOR_OFFSETS[channel];
}
std::uint8_t reg(std::uint8_t base, int offset) {
    return static_cast<std::uint8_t>(base + offset);
}
std::uint8_t lowByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint8_t highByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
// A frequency word holds the F-number in bits 0 to 9 and the block in bits 10 to 12.
int blockOf(std::uint16_t word) {
    return (word >> 10) & 7;
}

// The key-on bit comes from the original word, so a slide neither strikes nor releases the note.
std::uint16_t composeWord(std::int16_t fnumber, int block, std::uint16_t original) {
    return static_cast<std::uint16_t>((fnumber & 0x3FF) | (block << 10) | (original & KEY_ON_BIT));
}

// Writes a level register: key-scale bits as the chip last received them, level scaled.
void writeLevel(MusicPlayer& player, std::uint8_t levelReg, std::uint8_t level) {
    writeOplCached(
        player, levelReg,
        static_cast<std::uint8_t>((player.oplShadow[levelReg] & 0xC0) | scaleLevel(player, level)));
}

void writeChannelLevels(MusicPlayer& player, int channel) {
    const ChannelState& state = player.channels[channel];
    std::uint8_t mod = modulatorOf(channel);
    writeLevel(player, reg(REG_LEVEL, mod), state.modulatorLevel);
    writeLevel(player, reg(REG_LEVEL, mod + CARRIER_OFFSET), state.carrierLevel);
}

}  // namespace

// Levels are attenuation, 0 loudest and 63 quietest, so the scaling is done on 63 minus the level.
// Attenuation 13 at master volume 32 gives 63 - 50 * 32 / 64 = 38; at 64 it stays 13, at 0 it
// becomes 63. The input must not exceed 63.
std::uint8_t scaleLevel(const MusicPlayer& player, std::uint8_t attenuation) {
    return static_cast<std::uint8_t>(63 - ((63 - attenuation) * player.masterVolume) / 64);
}

void setChannelLevels(MusicPlayer& player, int channel, std::uint8_t modulator,
                      std::uint8_t carrier) {
    ChannelState& state = player.channels[channel];
    // Stored unscaled, so that a later change of master volume starts from the full value and
    // loses nothing to rounding.
    state.modulatorLevel = modulator & 0x3F;
    state.carrierLevel = carrier & 0x3F;
    writeChannelLevels(player, channel);
}

// Takes only the two levels from the record; its key-scale bits and the rest of the sound wait for
// loadInstrument.
void applyInstrumentLevels(MusicPlayer& player, int channel, std::uint8_t instrument) {
    const std::uint8_t* record = instrumentRecord(channelModule(player, channel), instrument);
    setChannelLevels(player, channel, record[INSTRUMENT_MODULATOR_LEVEL] & 0x3F,
                     record[INSTRUMENT_CARRIER_LEVEL] & 0x3F);
}

void loadInstrument(MusicPlayer& player, int channel, std::uint8_t instrument) {
    ChannelState& state = player.channels[channel];
    const std::uint8_t* r = instrumentRecord(channelModule(player, channel), instrument);
    state.arpeggioPosition = r[INSTRUMENT_ARPEGGIO_START];
    // Makes the first list step fall on this same tick, since runChannel steps the list after
    // taking the row.
    state.arpeggioCountdown = 0;
    // Speed 0 is taken as 1, a step on every tick.
    state.arpeggioSpeed = r[INSTRUMENT_ARPEGGIO_SPEED] ? r[INSTRUMENT_ARPEGGIO_SPEED] : 1;

    std::uint8_t mod = modulatorOf(channel);
    std::uint8_t car = static_cast<std::uint8_t>(mod + CARRIER_OFFSET);
    writeOplCached(player, reg(REG_FEEDBACK, channel), r[0]);
    writeOplCached(player, reg(REG_CHARACTER, mod), r[1]);
    writeOplCached(player, reg(REG_CHARACTER, car), r[2]);
    writeOplCached(player, reg(REG_ATTACK_DECAY, mod), r[3]);
    writeOplCached(player, reg(REG_ATTACK_DECAY, car), r[4]);
    writeOplCached(player, reg(REG_SUSTAIN_RELEASE, mod), r[5]);
    writeOplCached(player, reg(REG_SUSTAIN_RELEASE, car), r[6]);
    writeOplCached(player, reg(REG_WAVEFORM, mod), r[7]);
    writeOplCached(player, reg(REG_WAVEFORM, car), r[8]);
    // Key-scale bits come from the record but the level from the channel, so a volume set since
    // the instrument was chosen survives a new note. When the row names an instrument, takeRow has
    // already reset the level.
    writeOplCached(player, reg(REG_LEVEL, mod),
                   static_cast<std::uint8_t>((r[INSTRUMENT_MODULATOR_LEVEL] & 0xC0) |
                                             scaleLevel(player, state.modulatorLevel)));
    writeOplCached(player, reg(REG_LEVEL, car),
                   static_cast<std::uint8_t>((r[INSTRUMENT_CARRIER_LEVEL] & 0xC0) |
                                             scaleLevel(player, state.carrierLevel)));
}

void noteOn(MusicPlayer& player, int channel, std::uint8_t note) {
    // The chip starts an envelope only when the key bit goes from 0 to 1, so a note still held
    // must be released first.
    keyOff(player, channel);
    std::uint16_t word = noteWord(note);
    writeOplCached(player, reg(REG_FNUMBER_LOW, channel), lowByte(word));
    writeOplForced(player, reg(REG_KEY_BLOCK, channel), highByte(word));
    ChannelState& state = player.channels[channel];
    state.frequency = word;
    // A slide belongs to the note it began on; the new note starts at its own pitch.
    state.slideOffset = 0;
}

void keyOff(MusicPlayer& player, int channel) {
    std::uint8_t keyReg = reg(REG_KEY_BLOCK, channel);
    // Block and F-number bits stay as they were, so the released note fades at its own pitch. A
    // key that is already up costs no chip access.
    std::uint8_t value = player.oplShadow[keyReg];
    if (value & KEY_ON_REGISTER_BIT)
        writeOplForced(player, keyReg, static_cast<std::uint8_t>(value & ~KEY_ON_REGISTER_BIT));
}

void keyOn(MusicPlayer& player, int channel) {
    std::uint8_t keyReg = reg(REG_KEY_BLOCK, channel);
    // Releases a held key first, so the next write strikes the note again at the frequency already
    // in the registers.
    if (player.oplShadow[keyReg] & KEY_ON_REGISTER_BIT) keyOff(player, channel);
    writeOplForced(player, keyReg,
                   static_cast<std::uint8_t>(player.oplShadow[keyReg] | KEY_ON_REGISTER_BIT));
}

void setFrequency(MusicPlayer& player, int channel, std::uint16_t word) {
    std::uint8_t keyReg = reg(REG_KEY_BLOCK, channel);
    writeOplCached(player, reg(REG_FNUMBER_LOW, channel), lowByte(word));
    // The key bit comes from the register copy, not from the word: changing pitch never strikes or
    // releases a note. The mask 1Fh keeps the block and the top two F-number bits.
    writeOplCached(player, keyReg,
                   static_cast<std::uint8_t>((player.oplShadow[keyReg] & KEY_ON_REGISTER_BIT) |
                                             (highByte(word) & 0x1F)));
    player.channels[channel].frequency = word;
}

void setFrequencyWithOffset(MusicPlayer& player, int channel, std::uint16_t word,
                            std::int16_t offset) {
    std::uint16_t moved = offset >= 0 ? raiseFrequency(word, static_cast<std::uint16_t>(offset))
                                      : lowerFrequency(word, static_cast<std::uint16_t>(-offset));
    setFrequency(player, channel, moved);
}

// Pitch follows F-number times two to the power of the block, so halving one and raising the other
// keeps it: 700 in block 3 sounds like 350 in block 4.
std::uint16_t raiseFrequency(std::uint16_t word, std::uint16_t amount) {
    std::int16_t f = wrapAdd16(word & 0x3FF, amount);
    int block = blockOf(word);
    if (f < FNUM_CARRY_UP) return composeWord(f, block, word);
    do {
        // No higher block is left, so the slide has no effect and the input word comes back.
        if (block == 7) return word;
        f = static_cast<std::int16_t>(f >> 1);
        ++block;
    } while (f > FNUM_CARRY_UP);
    return composeWord(f, block, word);
}

// The reverse of raiseFrequency: 300 in block 4 becomes 600 in block 3.
std::uint16_t lowerFrequency(std::uint16_t word, std::uint16_t amount) {
    std::int16_t difference = wrapSub16(word & 0x3FF, amount);
    int block = blockOf(word);
    if (difference > FNUM_CARRY_DOWN) return composeWord(difference, block, word);
    // Doubled without wrapping: a pitch below zero never climbs back into the range, so it falls
    // back to the input like any other slide past block 0, however far it doubles.
    int f = difference;
    // The block falls with each doubling, so there are at most seven before the input is returned.
    do {
        if (block == 0) return word;
        f *= 2;
        --block;
    } while (f < FNUM_CARRY_DOWN);
    return composeWord(static_cast<std::int16_t>(f), block, word);
}

// Cuts the sound at once where a plain key-off would let it fade. The fastest rates must be set
// before the key bit is touched, so the envelope runs through them. ChannelState is left alone;
// callers reset what they need.
void silenceChannel(MusicPlayer& player, int channel) {
    std::uint8_t mod = modulatorOf(channel);
    std::uint8_t car = static_cast<std::uint8_t>(mod + CARRIER_OFFSET);
    writeOplCached(player, reg(REG_ATTACK_DECAY, mod), 0xFF);
    writeOplCached(player, reg(REG_ATTACK_DECAY, car), 0xFF);
    writeOplCached(player, reg(REG_SUSTAIN_RELEASE, mod), 0xFF);
    writeOplCached(player, reg(REG_SUSTAIN_RELEASE, car), 0xFF);
    writeOplCached(player, reg(REG_KEY_BLOCK, channel), 0x20);
    std::uint8_t levelReg = reg(REG_LEVEL, mod);
    // Sets the six level bits to 63 and keeps the key-scale bits.
    writeOplCached(player, levelReg, static_cast<std::uint8_t>(player.oplShadow[levelReg] | 0x3F));
    writeOplCached(player, reg(REG_KEY_BLOCK, channel), 0x00);
}

void silenceAllChannels(MusicPlayer& player) {
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        silenceChannel(player, channel);
}

MusicResult setMasterVolume(MusicPlayer& player, std::uint16_t level) {
    // Compared as 16 bits, before the narrowing below, so 256 is refused and does not turn into 0.
    if (level > FULL_MASTER_VOLUME) return {false, 0};
    if (level == player.masterVolume) return {};
    player.masterVolume = static_cast<std::uint8_t>(level);
    // Idle channels are passed over; they get the new volume when their levels are next written.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (player.channels[channel].active != 0) writeChannelLevels(player, channel);
    return {};
}
