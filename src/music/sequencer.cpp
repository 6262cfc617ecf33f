/*
 * Plays the loaded modules tick by tick. On tick 0 a channel takes its row from the track its slot
 * points at, and on that and the following ticks it steps its arpeggio list and runs the stored
 * effect. The slots move on only after the channels have run; effects leave their jump and break
 * requests in the slot, where advanceSlot picks them up at the end of a row.
 */
#include "music/sequencer.h"

#include <algorithm>

#include "music/music_state.h"

namespace {

// A row's note, instrument and effect taken into the channel (first tick of the row).
void takeRow(MusicPlayer& player, int channel, const TrackRow& row) {
    ChannelState& state = player.channels[channel];
    // An instrument without a note resets the levels but strikes nothing; a note without an
    // instrument reuses the channel's last one at its current levels.
    if (row.note != 0 || row.instrument != 0) {
        if (row.instrument != 0) {
            state.instrument = row.instrument;
            applyInstrumentLevels(player, channel, row.instrument);
        }
        if (row.note != 0) {
            state.rowNote = row.note;
            state.baseNote = row.note;
            // With tone portamento the new note is recorded but the sounding one is not struck
            // again.
            if (row.effect != EFFECT_TONE_PORTAMENTO) {
                // A channel that has never been given an instrument strikes the note with the
                // registers as they stand.
                if (state.instrument != 0) loadInstrument(player, channel, state.instrument);
                state.vibratoPhase = 0;
                noteOn(player, channel, row.note);
            }
        }
    }
    // Stored even when zero, so that the last row's effect stops here.
    state.effect = row.effect;
    state.effectParameter = row.parameter;
}

void runChannel(MusicPlayer& player, int channel) {
    ChannelState& state = player.channels[channel];
    const ModuleSlot& slot = player.slots[state.slot];
    // Records which slot and tick are being played for the code called from here.
    player.currentSlot = state.slot;
    player.currentTick = slot.tick;
    if (player.currentTick == 0) {
        // Track 0 (or one beyond the module's block): nothing at all on a row's first tick.
        std::uint8_t track = slot.patternTracks ? slot.patternTracks[channel] : 0;
        TrackRow row;
        // The stored effect is left alone, so it runs again from tick 1 of this row.
        if (!readTrackRow(slot.module, track, slot.row, row)) return;
        takeRow(player, channel, row);
    }
    // The list comes first because it may set the frequency, which the effect then works on.
    stepArpeggioList(player, channel);
    if (state.effect != 0 || state.effectParameter != 0)
        runEffect(player, channel, state.effect, state.effectParameter);
}

void advanceSlot(MusicPlayer& player, int index) {
    ModuleSlot& slot = player.slots[index];
    if (!hasModule(slot.module) || slot.stopped == 1) return;
    // At speed 6 a row lasts ticks 0 to 5. Speeds 0 and 1 both give one tick per row.
    if (++slot.tick < slot.speed) return;
    slot.tick = 0;
    ++slot.row;
    // A pending jump alone does not end the pattern; it is looked at only after row 63 or a break.
    if (slot.row < ROWS_PER_TRACK && slot.breakPending != 1) return;
    std::uint8_t length = songLength(slot.module);
    std::uint8_t next = static_cast<std::uint8_t>(slot.orderPosition + 1);
    if (next >= length) next = restartPosition(slot.module);
    // Jumps beyond the song land on its last position; breaks beyond the pattern on row 63.
    if (slot.jumpPending != 0) next = std::min<std::uint8_t>(slot.jumpTarget, length - 1);
    slot.orderPosition = next;
    setPatternTracks(player, index, next);
    // breakRow is 0 unless a break set it, so a pattern normally begins at row 0.
    slot.row = std::min<std::uint8_t>(slot.breakRow, ROWS_PER_TRACK - 1);
    slot.breakRow = 0;
    slot.breakPending = 0;
    slot.jumpPending = 0;
}

}  // namespace

void sequencerTick(MusicPlayer& player) {
    // Channels go first: a slot just started stands at row 0, tick 0, and moving it before they
    // read would skip that row.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (player.channels[channel].active == 1) runChannel(player, channel);
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        advanceSlot(player, slot);
}

void stepArpeggioList(MusicPlayer& player, int channel) {
    ChannelState& state = player.channels[channel];
    // Position 0 means no list is running.
    if (state.arpeggioPosition == 0) return;
    state.arpeggioCountdown = static_cast<std::uint8_t>(state.arpeggioCountdown - 1);
    // loadInstrument leaves the countdown at 0, which drops to -1 and steps at once. A speed of 3
    // then steps on every third tick.
    if (static_cast<std::int8_t>(state.arpeggioCountdown) > 0) return;

    const MusicModule& module = channelModule(player, channel);
    if (!hasModule(module)) return;  // its slot was emptied under it
    std::uint8_t position = state.arpeggioPosition;
    std::uint8_t command = arpeggioCommand(module, position);
    if (command == ARPEGGIO_END) {
        state.arpeggioPosition = 0;
        return;
    }
    if (command == ARPEGGIO_JUMP) {
        position = arpeggioValue(module, position);
        state.arpeggioPosition = position;
        command = arpeggioCommand(module, position);  // a jump or end found here counts as none
    }

    bool noteStep = true;
    // The units digit sets the modulator's waveform and the tens digit the carrier's, each less
    // one; a zero digit changes nothing. Command 23 gives the modulator waveform 2 and the carrier
    // waveform 1.
    if (command >= 1 && command <= ARPEGGIO_WAVEFORM_LAST) {
        std::uint8_t modulator = OPERATOR_OFFSETS[channel];
        int units = command % 10;
        int tens = command / 10;
        if (units != 0)
            writeOplCached(player, static_cast<std::uint8_t>(REG_WAVEFORM + modulator),
                           static_cast<std::uint8_t>(units - 1));
        if (tens != 0)
            writeOplCached(player,
                           static_cast<std::uint8_t>(REG_WAVEFORM + modulator + CARRIER_OFFSET),
                           static_cast<std::uint8_t>(tens - 1));
    } else if (command == ARPEGGIO_KEY_OFF) {
        keyOff(player, channel);
    } else if (command == ARPEGGIO_SET_VOLUME || command == ARPEGGIO_RESTRIKE) {
        // The value is a volume, the chip wants attenuation: 40 becomes 23 on both operators.
        std::uint8_t volume = std::min<std::uint8_t>(arpeggioValue(module, position), 63);
        setChannelLevels(player, channel, static_cast<std::uint8_t>(63 - volume),
                         static_cast<std::uint8_t>(63 - volume));
        if (command == ARPEGGIO_RESTRIKE) {
            keyOn(player, channel);
            // A restrike leaves the pitch as it is.
            noteStep = false;
        }
    }

    if (noteStep) {
        std::uint8_t value = arpeggioValue(module, position);
        // Values up to 100 are added to the row's note, higher ones are fixed notes. Over row note
        // 49, value 12 gives 61, while 148 gives 49 over whatever note. Results above 96 become
        // 96.
        int note = value <= 100 ? value + state.rowNote : value - 99;
        state.baseNote = static_cast<std::uint8_t>(std::min(note, 96));
        // The slide offset is added again, so a pitch slide carries on across list steps.
        setFrequencyWithOffset(player, channel, noteWord(state.baseNote), state.slideOffset);
    }
    state.arpeggioCountdown = state.arpeggioSpeed;
    // After position 255 this wraps to 0, which ends the list.
    state.arpeggioPosition = static_cast<std::uint8_t>(position + 1);
}

void setPatternTracks(MusicPlayer& player, int slot, std::uint8_t orderPosition) {
    ModuleSlot& target = player.slots[slot];
    // The pointer leads into the module image and holds good only while the caller keeps that
    // image.
    target.patternTracks = patternTrackRow(target.module, orderEntry(target.module, orderPosition));
}
