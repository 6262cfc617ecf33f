/*
 * Builds module images for the tests directly in a byte vector. The constructor makes a zeroed
 * header plus tracks and fills in a minimal song, then chained setters overwrite fields in place
 * and return the builder. Values are cut to the field's width but not checked, so a test can store
 * a song length of 129 on purpose. No setter resizes the block, so a pointer from data() keeps
 * showing later changes.
 */
#include "module_builder.h"

ModuleBuilder::ModuleBuilder(int tracks) : bytes(MODULE_TRACKS + TRACK_SIZE * tracks, 0) {
    bytes[0] = 'S';
    bytes[1] = 'A';
    bytes[2] = 'd';
    bytes[3] = 'T';
    bytes[4] = 9;
    length(1);
    tempo(175);
    mask(0xFF80);
}

// n counts from 1. Records lie 15 bytes apart but 13 are written, so the last two bytes keep what
// they held.
ModuleBuilder& ModuleBuilder::instrument(int n, const std::array<std::uint8_t, 13>& record) {
    for (std::size_t i = 0; i < record.size(); ++i)
        bytes[MODULE_INSTRUMENTS + INSTRUMENT_RECORD_SIZE * (n - 1) + i] = record[i];
    return *this;
}

ModuleBuilder& ModuleBuilder::order(int position, int pattern) {
    bytes[MODULE_ORDER_LIST + position] = static_cast<std::uint8_t>(pattern);
    return *this;
}

ModuleBuilder& ModuleBuilder::length(int positions) {
    bytes[MODULE_SONG_LENGTH] = static_cast<std::uint8_t>(positions);
    return *this;
}

ModuleBuilder& ModuleBuilder::restart(int position) {
    bytes[MODULE_RESTART_POSITION] = static_cast<std::uint8_t>(position);
    return *this;
}

// Low byte first: 0x01AF is stored as AFh, 01h.
ModuleBuilder& ModuleBuilder::tempo(int bpm) {
    bytes[MODULE_TEMPO] = static_cast<std::uint8_t>(bpm & 0xFF);
    bytes[MODULE_TEMPO + 1] = static_cast<std::uint8_t>(bpm >> 8);
    return *this;
}

ModuleBuilder& ModuleBuilder::mask(std::uint16_t channels) {
    bytes[MODULE_CHANNEL_MASK] = static_cast<std::uint8_t>(channels & 0xFF);
    bytes[MODULE_CHANNEL_MASK + 1] = static_cast<std::uint8_t>(channels >> 8);
    return *this;
}

ModuleBuilder& ModuleBuilder::track(int pattern, int channel, int trackNumber) {
    bytes[MODULE_TRACK_ORDER + CHANNEL_COUNT * pattern + channel] =
        static_cast<std::uint8_t>(trackNumber);
    return *this;
}

ModuleBuilder& ModuleBuilder::row(int trackNumber, int rowIndex, int note, int instrument,
                                  int effect, int parameter) {
    std::size_t at = MODULE_TRACKS + TRACK_SIZE * (trackNumber - 1) + TRACK_ROW_SIZE * rowIndex;
    // The five-bit instrument number is split over two bytes: note 50, instrument 17, effect 0xB
    // gives 50 * 2 + 1 = 101, then 0x1B. trackNumber counts from 1.
    bytes[at] = static_cast<std::uint8_t>((note << 1) | ((instrument >> 4) & 1));
    bytes[at + 1] = static_cast<std::uint8_t>(((instrument & 15) << 4) | (effect & 15));
    bytes[at + 2] = static_cast<std::uint8_t>(parameter);
    return *this;
}

ModuleBuilder& ModuleBuilder::arpeggio(int position, int command, int value) {
    bytes[MODULE_ARPEGGIO_COMMANDS + position] = static_cast<std::uint8_t>(command);
    bytes[MODULE_ARPEGGIO_VALUES + position] = static_cast<std::uint8_t>(value);
    return *this;
}

std::array<std::uint8_t, 13> testInstrument(std::uint8_t modulatorLevel, std::uint8_t carrierLevel,
                                            std::uint8_t arpeggioStart,
                                            std::uint8_t arpeggioSpeed) {
    // Levels must fit in six bits, or they would spill into the two bits set here: level 5 gives
    // 0x45.
    return {0x0E,
            0x21,
            0x31,
            0xF2,
            0xF3,
            0x14,
            0x15,
            0x01,
            0x02,
            static_cast<std::uint8_t>(0x40 | modulatorLevel),
            static_cast<std::uint8_t>(0x80 | carrierLevel),
            arpeggioStart,
            arpeggioSpeed};
}
