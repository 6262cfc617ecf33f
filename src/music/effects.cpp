/*
 * Carries out a row's effect for one channel and one tick, through a table of sixteen functions
 * with one signature. Tick 0 is where an effect takes in its parameter; later ticks continue from
 * what the channel state holds. Pitch effects end in a frequency write, volume effects in
 * setChannelLevels, and jumps, breaks and speed changes are only noted in the module slot of the
 * current tick. The step functions are shared, so the combined effects can continue a portamento
 * or vibrato while the volume slides.
 */
#include "music/effects.h"

#include <algorithm>

#include "core/fixed16.h"
#include "machine/machine.h"
#include "music/music_state.h"

namespace {

// Tone portamento compares a step with its target in two parts of the frequency word, split at
// bit 11: key-on and block bits 2-1 first, then block bit 0 with the F-number. The split falls
// inside the block field; a step that passes the target in either part lands on it.
constexpr std::uint16_t PORTAMENTO_HIGH_BITS = 0x3800;
constexpr std::uint16_t PORTAMENTO_LOW_BITS = 0x07FF;

std::uint8_t highNibble(std::uint8_t value) {
    return static_cast<std::uint8_t>(value >> 4);
}
std::uint8_t lowNibble(std::uint8_t value) {
    return static_cast<std::uint8_t>(value & 0x0F);
}

// Effect 0 with parameter 0 means no effect, so an effect that ends itself here is not repeated on
// the row's later ticks.
void endEffect(ChannelState& state) {
    state.effect = 0;
    state.effectParameter = 0;
}

ModuleSlot& slotOfTick(MusicPlayer& player) {
    return player.slots[player.currentSlot];
}

void arpeggio(MusicPlayer& player, int channel, std::uint8_t parameter) {
    const ChannelState& state = player.channels[channel];
    // Parameter 47h cycles through the base note, base + 4 and base + 7 on ticks 0, 1 and 2, then
    // starts over. The sum is capped before it is narrowed and looked up.
    int phase = player.currentTick % 3;
    int note = state.baseNote;
    if (phase == 1) note += highNibble(parameter);
    if (phase == 2) note += lowNibble(parameter);
    setFrequency(player, channel,
                 noteWord(static_cast<std::uint8_t>(std::min<int>(note, HIGHEST_NOTE))));
}

// The offset is kept apart from the note and applied to the base note's word afresh, so successive
// slides add up in slideOffset and not in the frequency.
void slide(MusicPlayer& player, int channel, std::int16_t offset) {
    ChannelState& state = player.channels[channel];
    state.slideOffset = offset;
    setFrequencyWithOffset(player, channel, noteWord(state.baseNote), state.slideOffset);
}

void pitchSlideUp(MusicPlayer& player, int channel, std::uint8_t parameter) {
    slide(player, channel, wrapAdd16(player.channels[channel].slideOffset, parameter));
}

void pitchSlideDown(MusicPlayer& player, int channel, std::uint8_t parameter) {
    slide(player, channel, wrapSub16(player.channels[channel].slideOffset, parameter));
}

void tonePortamento(MusicPlayer& player, int channel, std::uint8_t parameter) {
    ChannelState& state = player.channels[channel];
    if (player.currentTick == 0) {
        // A zero parameter keeps the earlier speed, and a row without a note keeps the earlier
        // target, so a slide can carry on over several rows.
        if (parameter != 0) state.portamentoSpeed = parameter;
        if (state.rowNote != 0) state.portamentoTarget = noteWord(state.rowNote);
    }
    stepPortamento(player, channel);
}

void vibrato(MusicPlayer& player, int channel, std::uint8_t parameter) {
    ChannelState& state = player.channels[channel];
    if (player.currentTick == 0 && parameter != 0) {
        state.vibratoSpeed = highNibble(parameter);
        state.vibratoDepth = lowNibble(parameter);
    }
    stepVibrato(player, channel, state.vibratoSpeed, state.vibratoDepth);
}

// The parameter belongs to the volume slide alone; the portamento goes on with the speed and
// target already stored in the channel.
void volumeSlideAndPortamento(MusicPlayer& player, int channel, std::uint8_t parameter) {
    slideVolume(player, channel, parameter);
    stepPortamento(player, channel);
}

void volumeSlideAndVibrato(MusicPlayer& player, int channel, std::uint8_t parameter) {
    slideVolume(player, channel, parameter);
    const ChannelState& state = player.channels[channel];
    stepVibrato(player, channel, state.vibratoSpeed, state.vibratoDepth);
}

void noEffect(MusicPlayer&, int, std::uint8_t) {}

void keyOffEffect(MusicPlayer& player, int channel, std::uint8_t) {
    keyOff(player, channel);
    endEffect(player.channels[channel]);
}

// Also requests a break to row 0. This and patternBreak write the same breakRow, so whichever runs
// last on a tick decides the row, while a break leaves a pending jump in place.
void positionJump(MusicPlayer& player, int channel, std::uint8_t parameter) {
    ModuleSlot& slot = slotOfTick(player);
    slot.jumpPending = 1;
    slot.jumpTarget = parameter;
    slot.breakRow = 0;
    slot.breakPending = 1;
    endEffect(player.channels[channel]);
}

void setVolume(MusicPlayer& player, int channel, std::uint8_t parameter) {
    // The levels are attenuations, 0 being loudest: volume 40 gives 23, and 63 or more gives 0.
    // Both operators get the same level.
    std::uint8_t attenuation =
        static_cast<std::uint8_t>(63 - std::min<std::uint8_t>(parameter, 63));
    setChannelLevels(player, channel, attenuation, attenuation);
}

void patternBreak(MusicPlayer& player, int channel, std::uint8_t parameter) {
    ModuleSlot& slot = slotOfTick(player);
    slot.breakPending = 1;
    // The nibbles are decimal digits, so 32h means row 32. FFh gives 165, which means the row must
    // be limited where it is read.
    slot.breakRow = static_cast<std::uint8_t>(highNibble(parameter) * 10 + lowNibble(parameter));
    endEffect(player.channels[channel]);
}

void speedOrTempo(MusicPlayer& player, int channel, std::uint8_t parameter) {
    // Zero counts as speed 1. Values 1 to 31 set the speed; 32 and up are tempos, which have an
    // effect only when tempoSetsTimer is set.
    std::uint8_t value = parameter == 0 ? 1 : parameter;
    if (value <= MAX_SPEED) {
        slotOfTick(player).speed = value;
    } else if (player.tempoSetsTimer) {
        programTimer(player, tempoDivisor(value));
    }
    endEffect(player.channels[channel]);
}

using EffectOperation = void (*)(MusicPlayer&, int, std::uint8_t);

// Indexed by RowEffect.
constexpr std::array<EffectOperation, 16> EFFECTS = [] {
    std::array<EffectOperation, 16> table{};
    // Filling first leaves a callable entry at the numbers that have no effect, so runEffect needs
    // no null check.
    table.fill(noEffect);
    table[EFFECT_ARPEGGIO] = arpeggio;
    table[EFFECT_PITCH_SLIDE_UP] = pitchSlideUp;
    table[EFFECT_PITCH_SLIDE_DOWN] = pitchSlideDown;
    table[EFFECT_TONE_PORTAMENTO] = tonePortamento;
    table[EFFECT_VIBRATO] = vibrato;
    table[EFFECT_VOLUME_SLIDE_PORTAMENTO] = volumeSlideAndPortamento;
    table[EFFECT_VOLUME_SLIDE_VIBRATO] = volumeSlideAndVibrato;
    table[EFFECT_KEY_OFF] = keyOffEffect;
    table[EFFECT_VOLUME_SLIDE] = slideVolume;
    table[EFFECT_POSITION_JUMP] = positionJump;
    table[EFFECT_SET_VOLUME] = setVolume;
    table[EFFECT_PATTERN_BREAK] = patternBreak;
    table[EFFECT_SPEED_OR_TEMPO] = speedOrTempo;
    return table;
}();

}  // namespace

void runEffect(MusicPlayer& player, int channel, std::uint8_t effect, std::uint8_t parameter) {
    // The mask keeps the index inside the sixteen entries whatever number is passed.
    EFFECTS[effect & 0x0F](player, channel, parameter);
}

void stepPortamento(MusicPlayer& player, int channel) {
    const ChannelState& state = player.channels[channel];
    // The starting pitch comes from the register shadow, so the step continues from what was last
    // sent to the chip.
    std::uint16_t current =
        static_cast<std::uint16_t>((player.oplShadow[REG_KEY_BLOCK + channel] << 8) |
                                   player.oplShadow[REG_FNUMBER_LOW + channel]);
    std::uint16_t target = state.portamentoTarget;
    if (current == target) return;
    std::uint16_t word;
    if (current < target) {
        word = raiseFrequency(current, state.portamentoSpeed);
        // The raised word stands while either part is still below the target's; once neither is,
        // the target replaces it. With target 2960h and a raised word of 2965h, the high parts are
        // equal and 165h is not below 160h, so 2960h is written. The downward branch mirrors this.
        bool keep = (word & PORTAMENTO_HIGH_BITS) < (target & PORTAMENTO_HIGH_BITS) ||
                    (word & PORTAMENTO_LOW_BITS) < (target & PORTAMENTO_LOW_BITS);
        if (!keep) word = target;
    } else {
        word = lowerFrequency(current, state.portamentoSpeed);
        bool keep = (word & PORTAMENTO_HIGH_BITS) > (target & PORTAMENTO_HIGH_BITS) ||
                    (word & PORTAMENTO_LOW_BITS) > (target & PORTAMENTO_LOW_BITS);
        if (!keep) word = target;
    }
    setFrequency(player, channel, word);
}

void stepVibrato(MusicPlayer& player, int channel, std::uint8_t speed, std::uint8_t depth) {
    ChannelState& state = player.channels[channel];
    state.vibratoPhase = static_cast<std::uint8_t>(state.vibratoPhase + speed);
    // Phase bits 0-4 pick the sine entry and bit 5 the direction, so a cycle is 64 phase steps: 16
    // ticks at speed 4. At depth 15 the peak offset is 15 x 255 >> 7 = 29.
    std::uint16_t offset =
        static_cast<std::uint16_t>((depth * VIBRATO_SINE[state.vibratoPhase & 31]) >> 7);
    std::uint16_t word = (state.vibratoPhase & 0x20) ? raiseFrequency(state.frequency, offset)
                                                     : lowerFrequency(state.frequency, offset);
    // Writes the registers directly so that state.frequency stays the centre of the swing; storing
    // the result there would make the offsets pile up.
    writeFrequencyRegisters(player, channel, word);
}

void slideVolume(MusicPlayer& player, int channel, std::uint8_t parameter) {
    ChannelState& state = player.channels[channel];
    if (player.currentTick == 0) {
        // A high nibble lowers the attenuation (louder) and wins over the low one, which raises
        // it: 35h gives -3, 05h gives +5. The signed step replaces the channel's effect parameter,
        // and later ticks use that and ignore the argument.
        int first = parameter >= 0x10 ? -(parameter >> 4) : parameter;
        state.effectParameter = static_cast<std::uint8_t>(first);
        state.volumeSlideFraction = 0;
    }
    int step = static_cast<std::int8_t>(state.effectParameter);
    int sum = state.volumeSlideFraction + step;
    int quarters = sum >> 2;  // rounds down, also for negative sums
    int modulator = std::clamp(state.modulatorLevel + quarters, 0, 63);
    int carrier = std::clamp(state.carrierLevel + quarters, 0, 63);
    // The remainder is always 0 to 3. A step of -3 moves the levels by -1, -1, -1 and 0 over four
    // ticks, with remainders 1, 2, 3 and 0: three levels in all.
    state.volumeSlideFraction = static_cast<std::uint8_t>(sum - 4 * quarters);
    setChannelLevels(player, channel, static_cast<std::uint8_t>(modulator),
                     static_cast<std::uint8_t>(carrier));
}

void programTimer(MusicPlayer& player, std::uint16_t divisor) {
    Machine& machine = *player.machine;
    // The timer takes the control byte, then the low and the high divisor byte, so an interrupt
    // handler using it in between could split the sequence. Restoring the saved flags, instead of
    // simply enabling interrupts, lets callers that already hold them off use this too.
    CpuFlags flags = pushf(machine);
    cli(machine);
    out(machine, PIT_CONTROL_PORT, PIT_MODE_SQUARE_WAVE);
    out(machine, PIT_CHANNEL0_PORT, static_cast<std::uint8_t>(divisor & 0xFF));
    out(machine, PIT_CHANNEL0_PORT, static_cast<std::uint8_t>(divisor >> 8));
    popf(machine, flags);
}
