/*
 * Reads the music module straight from its memory block and checks modules against the format's
 * limits. moduleInBlock comes first: it establishes that the header is present and counts the
 * whole tracks, and the accessors rely on both. They copy nothing but single fields, rows and
 * instrument records, so the block must outlive the MusicModule and any pointer taken from it.
 * Out-of-range numbers are clamped or, for tracks, reported as absent. validateModule works on the
 * raw bytes instead, since the clamping would hide the very faults it looks for.
 */
#include "music/module_format.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"

namespace {

std::string hex(unsigned value) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    // The loop runs at least once, so zero still yields a digit; the padding below then makes 5
    // read as 05h.
    do {
        text.insert(text.begin(), DIGITS[value & 15]);
        value >>= 4;
    } while (value);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text + "h";
}

}  // namespace

MusicModule moduleInBlock(const std::uint8_t* block, std::size_t size) {
    if (!block || size < MODULE_TRACKS) return {};
    // Division drops an incomplete last track: 2574 bytes leave 384 after the 2190-byte header,
    // which is 2 tracks. The cap makes the count fit in its byte.
    std::size_t tracks = std::min<std::size_t>((size - MODULE_TRACKS) / TRACK_SIZE, MAX_TRACKS);
    return {block, static_cast<std::uint8_t>(tracks)};
}

// The accessors below read through image without a null check, so callers must ask this first when
// the module may be empty.
bool hasModule(const MusicModule& module) {
    return module.image != nullptr;
}

TrackRow decodeTrackRow(const std::uint8_t* bytes) {
    TrackRow row;
    row.note = static_cast<std::uint8_t>(bytes[0] >> 1);
    // The instrument's top bit is the low bit of the note byte. Bytes 79h 3Ch 05h decode to note
    // 60, instrument 16 + 3 = 19, effect Ch and parameter 5.
    row.instrument = static_cast<std::uint8_t>(((bytes[0] & 1) << 4) | (bytes[1] >> 4));
    row.effect = static_cast<std::uint8_t>(bytes[1] & 0x0F);
    row.parameter = bytes[2];
    return row;
}

std::uint8_t songLength(const MusicModule& module) {
    return std::clamp<std::uint8_t>(module.image[MODULE_SONG_LENGTH], 1, ORDER_LIST_LENGTH);
}

std::uint8_t restartPosition(const MusicModule& module) {
    std::uint8_t restart = module.image[MODULE_RESTART_POSITION];
    // Compared with the clamped length, which is at least 1, so the fallback position 0 always
    // exists.
    return restart < songLength(module) ? restart : 0;
}

std::uint8_t orderEntry(const MusicModule& module, std::uint8_t position) {
    // Both the position and the pattern number found there are limited, so the result can index
    // the track order table directly.
    std::uint8_t index = std::min<std::uint8_t>(position, ORDER_LIST_LENGTH - 1);
    return std::min<std::uint8_t>(module.image[MODULE_ORDER_LIST + index], PATTERN_COUNT - 1);
}

std::uint16_t moduleTempo(const MusicModule& module) {
    return readLe16(module.image + MODULE_TEMPO);
}

std::uint16_t channelMask(const MusicModule& module) {
    return readLe16(module.image + MODULE_CHANNEL_MASK);
}

const std::uint8_t* instrumentRecord(const MusicModule& module, std::uint8_t instrument) {
    // Records are numbered from 1. Instrument 0 gives the first record, so a caller for whom 0
    // means none must test for it beforehand.
    std::uint8_t index =
        static_cast<std::uint8_t>(std::clamp<int>(instrument, 1, INSTRUMENT_COUNT) - 1);
    return module.image + MODULE_INSTRUMENTS + INSTRUMENT_RECORD_SIZE * index;
}

InstrumentRecord readInstrument(const MusicModule& module, std::uint8_t instrument) {
    InstrumentRecord record;
    // The struct consists of bytes only and its size is asserted to match the record, so it can be
    // copied whole from any address.
    std::memcpy(&record, instrumentRecord(module, instrument), sizeof record);
    return record;
}

const std::uint8_t* patternTrackRow(const MusicModule& module, std::uint8_t pattern) {
    std::uint8_t index = std::min<std::uint8_t>(pattern, PATTERN_COUNT - 1);
    return module.image + MODULE_TRACK_ORDER + CHANNEL_COUNT * index;
}

// No limit is needed here or in arpeggioValue: a byte position cannot leave a 256-entry table.
std::uint8_t arpeggioCommand(const MusicModule& module, std::uint8_t position) {
    return module.image[MODULE_ARPEGGIO_COMMANDS + position];
}

std::uint8_t arpeggioValue(const MusicModule& module, std::uint8_t position) {
    return module.image[MODULE_ARPEGGIO_VALUES + position];
}

bool readTrackRow(const MusicModule& module, std::uint8_t track, std::uint8_t row, TrackRow& out) {
    // On false, out is left untouched. Tracks count from 1, so row 3 of track 2 lies at 2190 + 192
    // + 9 = 2391.
    if (track == 0 || track > module.trackCount) return false;
    std::uint8_t r = std::min<std::uint8_t>(row, ROWS_PER_TRACK - 1);
    out = decodeTrackRow(module.image + MODULE_TRACKS + TRACK_SIZE * (track - 1u) +
                         TRACK_ROW_SIZE * r);
    return true;
}

std::string validateModule(std::span<const std::uint8_t> block) {
    const std::size_t size = block.size();
    // The size checks must come first, because every header read below relies on the block
    // reaching MODULE_TRACKS.
    if (size < MODULE_TRACKS)
        return "the module is " + std::to_string(size) + " bytes, shorter than its " +
               std::to_string(MODULE_TRACKS) + "-byte header";
    if ((size - MODULE_TRACKS) % TRACK_SIZE != 0)
        return "the module is " + std::to_string(size) +
               " bytes: its last track is cut short (tracks are " + std::to_string(TRACK_SIZE) +
               " bytes after the " + std::to_string(MODULE_TRACKS) + "-byte header)";
    const std::size_t tracks = (size - MODULE_TRACKS) / TRACK_SIZE;
    // Track numbers are single bytes in the track order table and 0 stands for none, which leaves
    // 255 usable numbers.
    if (tracks > MAX_TRACKS)
        return "the module holds " + std::to_string(tracks) + " tracks; at most " +
               std::to_string(MAX_TRACKS) + " can be named";

    const std::uint8_t* image = block.data();
    const unsigned length = image[MODULE_SONG_LENGTH];
    if (length < 1 || length > ORDER_LIST_LENGTH)
        return "song length " + std::to_string(length) + " is outside 1..128";
    const unsigned restart = image[MODULE_RESTART_POSITION];
    if (restart >= length)
        return "restart position " + std::to_string(restart) + " is not below the song length " +
               std::to_string(length);

    const std::uint16_t mask = readLe16(image + MODULE_CHANNEL_MASK);
    // Only patterns named within the song length are examined, and in them only channels the mask
    // claims, so faulty data elsewhere does not reject a module. A pattern used twice is checked
    // twice.
    for (unsigned position = 0; position < length; ++position) {
        const unsigned pattern = image[MODULE_ORDER_LIST + position];
        // This has to precede the track lookup, which uses the pattern number as an index into a
        // table of 64 rows.
        if (pattern >= PATTERN_COUNT)
            return "order position " + std::to_string(position) + " names pattern " +
                   std::to_string(pattern) + "; patterns are 0..63";
        for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
            if (!maskHasChannel(mask, channel)) continue;
            const unsigned track = image[MODULE_TRACK_ORDER + CHANNEL_COUNT * pattern + channel];
            if (track == 0) continue;
            const std::string where = "pattern " + std::to_string(pattern) + ", channel " +
                                      std::to_string(channel) + ": track " + std::to_string(track);
            // Rejecting the number here keeps the row reads below inside the block.
            if (track > tracks)
                return where + " is not in the module, which holds " + std::to_string(tracks) +
                       " tracks";
            for (int r = 0; r < ROWS_PER_TRACK; ++r) {
                const TrackRow row = decodeTrackRow(image + MODULE_TRACKS +
                                                    TRACK_SIZE * (track - 1) + TRACK_ROW_SIZE * r);
                const std::string at = where + ", row " + std::to_string(r) + ": ";
                if (row.note > MAX_ROW_NOTE)
                    return at + "note " + std::to_string(row.note) + " is above 112";
                if (row.effect == EFFECT_POSITION_JUMP && row.parameter >= length)
                    return at + "position jump to " + std::to_string(row.parameter) +
                           " is not below the song length " + std::to_string(length);
                if (row.effect == EFFECT_PATTERN_BREAK) {
                    // Read as decimal digits, just as patternBreak does: 63h is row 63 and passes,
                    // 64h is row 64 and fails. The message shows the parameter in hexadecimal so
                    // that those digits stay visible.
                    const unsigned breakRow = (row.parameter >> 4) * 10u + (row.parameter & 15u);
                    if (breakRow >= ROWS_PER_TRACK)
                        return at + "pattern break " + hex(row.parameter) + " names row " +
                               std::to_string(breakRow) + "; rows are 0..63";
                }
            }
        }
    }
    return {};
}
