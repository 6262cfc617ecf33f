/*
 * Turns a song description into the byte image of a module, with the tracks placed last.
 * buildModule first encodes the channels of the defined patterns through encodeTrack and
 * encodeCell, storing equal tracks once, because the image can only be sized when the number of
 * distinct tracks is known. It then fills the zeroed image at fixed offsets, so whatever is not
 * written stays 0.
 */
#include "song_module.h"

#include <map>

#include "core/little_endian.h"

namespace {

using TrackBytes = std::array<std::uint8_t, TRACK_SIZE>;

// Rows follow one another at three bytes each, row 2 filling bytes 6..8. The result is also the
// map key that decides whether two channels are equal.
TrackBytes encodeTrack(const PatternSource& pattern, int channel) {
    TrackBytes bytes{};
    for (int r = 0; r < SONG_ROWS; ++r) {
        std::array<std::uint8_t, 3> row = encodeCell(pattern.rows[r][channel]);
        for (int i = 0; i < 3; ++i)
            bytes[3 * r + i] = row[i];
    }
    return bytes;
}

}  // namespace

// The instrument's bit 4 goes below the note and its low four bits above the effect: note 49,
// instrument 18, effect 12 give 99 and 44. An effect above 15 would spill into the instrument
// bits.
std::array<std::uint8_t, 3> encodeCell(const Cell& cell) {
    return {static_cast<std::uint8_t>(cell.note << 1 | (cell.instrument >> 4 & 1)),
            static_cast<std::uint8_t>((cell.instrument & 15) << 4 | cell.effect), cell.parameter};
}

std::vector<std::uint8_t> buildModule(const SongSource& song) {
    // Tracks are numbered in the order they first appear, pattern by pattern, channel by
    // channel; a channel whose rows match an earlier track reuses its number.
    std::map<TrackBytes, int> trackNumbers;
    // Points at the map's keys, which std::map never moves on insertion; entry t is track t + 1.
    std::vector<const TrackBytes*> tracks;
    // Track numbers start at 1, so the channels of an undefined pattern keep 0.
    std::array<std::array<std::uint8_t, SONG_CHANNELS>, SONG_PATTERNS> trackOrder{};
    for (int p = 0; p < SONG_PATTERNS; ++p) {
        const PatternSource& pattern = song.patterns[p];
        if (!pattern.defined) continue;
        for (int c = 0; c < SONG_CHANNELS; ++c) {
            // The proposed number only counts if the track is new; otherwise emplace returns the
            // existing entry.
            auto [found, added] =
                trackNumbers.emplace(encodeTrack(pattern, c), static_cast<int>(tracks.size()) + 1);
            if (added) {
                if (tracks.size() == MAX_TRACKS)
                    throw SongError(pattern.place.file, pattern.place.line,
                                    "the song needs more than 255 distinct tracks");
                tracks.push_back(&found->first);
            }
            trackOrder[p][c] = static_cast<std::uint8_t>(found->second);
        }
    }

    std::vector<std::uint8_t> image(MODULE_TRACKS + TRACK_SIZE * tracks.size(), 0);
    const char magic[4] = {'S', 'A', 'd', 'T'};
    for (int i = 0; i < 4; ++i)
        image[i] = static_cast<std::uint8_t>(magic[i]);
    image[4] = 9;
    // Instruments are numbered from 1, their records in the image from 0.
    for (int n = 1; n <= SONG_INSTRUMENTS; ++n) {
        const InstrumentSource& instrument = song.instruments[n];
        std::size_t record = MODULE_INSTRUMENTS + INSTRUMENT_RECORD_SIZE * (n - 1);
        for (std::size_t i = 0; i < instrument.registers.size(); ++i)
            image[record + i] = instrument.registers[i];
        // Bytes 11..14 stay 0: no arpeggio list, speed 1, and the two bytes the player skips.
        if (n > SONG_NAMED_INSTRUMENTS) continue;
        std::size_t name = MODULE_INSTRUMENT_NAMES + MODULE_NAME_STRIDE * (n - 1);
        // The name is stored as a length byte followed by its characters, without a terminator.
        image[name] = static_cast<std::uint8_t>(instrument.name.size());
        for (std::size_t i = 0; i < instrument.name.size(); ++i)
            image[name + 1 + i] = static_cast<std::uint8_t>(instrument.name[i]);
    }
    std::array<bool, SONG_PATTERNS> used{};
    int patternsUsed = 0;
    for (std::size_t i = 0; i < song.order.size(); ++i) {
        image[MODULE_ORDER_LIST + i] = song.order[i];
        // Counts distinct patterns, not positions: the order 0, 1, 0, 2 gives 3.
        if (!used[song.order[i]]) used[song.order[i]] = true, ++patternsUsed;
    }
    writeLe16(&image[MODULE_PATTERNS_USED], static_cast<std::uint16_t>(patternsUsed));
    image[MODULE_SONG_LENGTH] = static_cast<std::uint8_t>(song.order.size());
    image[MODULE_RESTART_POSITION] = static_cast<std::uint8_t>(song.restart);
    writeLe16(&image[MODULE_TEMPO], static_cast<std::uint16_t>(song.tempo));
    // The arpeggio lists stay empty: the source gives no instrument a list.
    for (int p = 0; p < SONG_PATTERNS; ++p)
        for (int c = 0; c < SONG_CHANNELS; ++c)
            image[MODULE_TRACK_ORDER + SONG_CHANNELS * p + c] = trackOrder[p][c];
    writeLe16(&image[MODULE_CHANNEL_MASK], MODULE_ALL_CHANNELS);
    for (std::size_t t = 0; t < tracks.size(); ++t)
        for (std::size_t i = 0; i < TRACK_SIZE; ++i)
            image[MODULE_TRACKS + TRACK_SIZE * t + i] = (*tracks[t])[i];
    return image;
}
