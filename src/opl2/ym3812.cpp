#include "opl2/ym3812.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// ---- Tables -------------------------------------------------------------------------------------

constexpr std::uint16_t MUTED_LOG = 2137;    // logsin[0]: the smallest sine value
constexpr std::uint32_t SILENT_LEVEL = 832;  // total attenuation from which every output is 0
constexpr std::uint32_t ENVELOPE_MAX = 1023;
constexpr std::uint32_t ENVELOPE_COUNTER_MASK = (1u << 30) - 1;
constexpr std::uint16_t TREMOLO_PERIOD = 13440;
constexpr std::uint16_t VIBRATO_PERIOD = 8192;

// Twice the multiplier for each MULT code.
constexpr std::uint8_t MULTIPLIER_X2[16] = {1,  2,  4,  6,  8,  10, 12, 14,
                                            16, 18, 20, 20, 24, 24, 30, 30};

// Key-scale level of block 7 for the top four F-number bits, in 0.75 dB units.
constexpr std::uint8_t KSL_TOP[16] = {0,  24, 32, 37, 40, 43, 45, 47,
                                      48, 50, 51, 52, 53, 54, 55, 56};

// Envelope units added per K for each KSL field value (bits 7-6): none, 3, 1.5, 6 dB/octave.
constexpr std::uint8_t KSL_SCALE[4] = {0, 4, 2, 8};

// Vibrato offsets in quarter F-number units per t = F >> 7, for the 8 steps (deep setting).
constexpr std::int8_t VIBRATO_DEEP[8] = {4, 2, 0, -2, -4, -2, 0, 2};

// Envelope increments by effective rate and position in the 8-step pattern.
struct IncrementTable {
    std::uint8_t inc[64][8];
};

constexpr IncrementTable makeIncrements() {
    IncrementTable table{};
    constexpr std::uint8_t LOW[4][8] = {{0, 1, 0, 1, 0, 1, 0, 1},
                                        {0, 1, 0, 1, 1, 1, 0, 1},
                                        {0, 1, 1, 1, 0, 1, 1, 1},
                                        {0, 1, 1, 1, 1, 1, 1, 1}};
    constexpr std::uint8_t HIGH[4][8] = {{1, 1, 1, 1, 1, 1, 1, 1},
                                         {1, 1, 1, 2, 1, 1, 1, 2},
                                         {1, 2, 1, 2, 1, 2, 1, 2},
                                         {1, 2, 2, 2, 1, 2, 2, 2}};
    for (int rate = 0; rate < 64; ++rate) {
        for (int j = 0; j < 8; ++j) {
            std::uint8_t inc = 0;
            if (rate == 0 || rate == 1) {
                inc = 0;
            } else if (rate < 8) {
                // Rates 5 and 7 run as fast as 4 and 6 (2 and 3 never occur).
                inc = LOW[rate < 6 ? 0 : 2][j];
            } else if (rate < 48) {
                inc = LOW[rate & 3][j];
            } else if (rate < 60) {
                inc = static_cast<std::uint8_t>(HIGH[rate & 3][j] << ((rate - 48) / 4));
            } else {
                inc = 8;
            }
            table.inc[rate][j] = inc;
        }
    }
    return table;
}

constexpr IncrementTable INCREMENTS = makeIncrements();

// Waveform tables give a log value per index, with the sign as an offset into the output table:
// output[entry + 4 x attenuation] is the operator's signed output (attenuation capped at 832,
// where every output is 0).
constexpr std::uint32_t SIGN_OFFSET = MUTED_LOG + 4 * SILENT_LEVEL + 1;

struct WaveTables {
    std::uint16_t wave[4][1024];
    std::int16_t output[2 * SIGN_OFFSET];
};

WaveTables makeWaveTables() {
    WaveTables t{};
    const double pi = std::acos(-1.0);
    std::uint16_t logsin[256], expt[256];
    for (int q = 0; q < 256; ++q) {
        double value = -std::log2(std::sin((q + 0.5) * pi / 512.0)) * 256.0;
        logsin[q] = static_cast<std::uint16_t>(std::lround(value));
        expt[q] = static_cast<std::uint16_t>(std::lround((std::exp2(q / 256.0) - 1.0) * 1024.0));
    }
    for (int i = 0; i < 1024; ++i) {
        bool secondHalf = i & 0x200;
        bool secondQuarter = i & 0x100;
        int position = i & 0xFF;
        std::uint16_t mirrored = logsin[secondQuarter ? 255 - position : position];
        t.wave[0][i] = static_cast<std::uint16_t>(mirrored + (secondHalf ? SIGN_OFFSET : 0));
        t.wave[1][i] = secondHalf ? MUTED_LOG : mirrored;
        t.wave[2][i] = mirrored;
        t.wave[3][i] = secondQuarter ? MUTED_LOG : logsin[position];
    }
    for (std::uint32_t v = 0; v < SIGN_OFFSET; ++v) {
        std::uint32_t mantissa = 4u * (1024u + expt[255 - (v & 0xFF)]);
        auto magnitude = static_cast<std::int16_t>(v >= 16 * 256 ? 0 : mantissa >> (v >> 8));
        t.output[v] = magnitude;
        t.output[SIGN_OFFSET + v] = static_cast<std::int16_t>(-magnitude);
    }
    return t;
}

const WaveTables TABLES = makeWaveTables();

// ---- Operator and channel layout ----------------------------------------------------------------

// Register offset of operator n.
constexpr int operatorOffset(int n) {
    return n + 2 * (n / 6);
}
// Channel of operator n.
constexpr int operatorChannel(int n) {
    return 3 * (n / 6) + (n % 6) % 3;
}
// Operator numbers of channel c.
constexpr int modulatorOf(int c) {
    return (c % 3) + 6 * (c / 3);
}
constexpr int carrierOf(int c) {
    return modulatorOf(c) + 3;
}

constexpr int BASS_DRUM_MOD = 12, HI_HAT = 13, TOM_TOM = 14, BASS_DRUM_CAR = 15, SNARE = 16,
              TOP_CYMBAL = 17;
// BDh key bit of each operator in rhythm mode (0: not a drum).
constexpr std::uint8_t rhythmKeyBit(int n) {
    switch (n) {
        case BASS_DRUM_MOD:
        case BASS_DRUM_CAR:
            return 0x10;
        case SNARE:
            return 0x08;
        case TOM_TOM:
            return 0x04;
        case TOP_CYMBAL:
            return 0x02;
        case HI_HAT:
            return 0x01;
        default:
            return 0;
    }
}

// ---- Register decoding --------------------------------------------------------------------------

struct ChannelPitch {
    std::uint32_t fnum;
    std::uint32_t block;
};

ChannelPitch channelPitch(const Ym3812& chip, int c) {
    return {channelFNumber(chip.regs, c), channelBlock(chip.regs, c)};
}

std::uint32_t phaseStep(const Ym3812& chip, int n, ChannelPitch pitch) {
    int off = operatorOffset(n);
    std::int32_t offset = 0;
    if (opVibrato(chip.regs, off)) {
        std::int32_t t = static_cast<std::int32_t>(pitch.fnum >> 7);
        std::int32_t deep = VIBRATO_DEEP[chip.vibratoStep];
        offset = deepVibrato(chip.regs) ? deep * t : deep * t / 2;
    }
    // 12-bit F-number with two fraction bits, wrapping as the chip's adder does.
    std::uint32_t f12 =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(4 * pitch.fnum) + offset) & 0xFFF;
    std::uint32_t m2 = MULTIPLIER_X2[opMultiple(chip.regs, off)];
    return (((f12 << pitch.block) >> 2) * m2) >> 1;
}

std::uint8_t effectiveRate(std::uint32_t raw, std::uint32_t ksr) {
    if (raw == 0) return 0;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(4 * raw + ksr, 63));
}

void refreshOperator(Ym3812& chip, int n) {
    OplOperator& o = chip.op[n];
    int off = operatorOffset(n);
    ChannelPitch pitch = channelPitch(chip, operatorChannel(n));
    const OplRegisterFile& r = chip.regs;

    std::uint32_t noteBit = noteSelect(r) ? (pitch.fnum >> 8) & 1 : (pitch.fnum >> 9) & 1;
    std::uint32_t keyCode = 2 * pitch.block + noteBit;
    std::uint32_t ksr = opKeyScaleRate(r, off) ? keyCode : keyCode >> 2;
    o.rate[static_cast<int>(EnvelopeState::ATTACK)] = effectiveRate(opAttackRate(r, off), ksr);
    o.rate[static_cast<int>(EnvelopeState::DECAY)] = effectiveRate(opDecayRate(r, off), ksr);
    o.rate[static_cast<int>(EnvelopeState::RELEASE)] = effectiveRate(opReleaseRate(r, off), ksr);
    o.rate[static_cast<int>(EnvelopeState::SUSTAIN)] =
        opSustained(r, off) ? 0 : o.rate[static_cast<int>(EnvelopeState::RELEASE)];

    std::uint32_t sl = opSustainLevel(r, off);
    o.sustainLevel = static_cast<std::uint16_t>(sl == 15 ? 992 : 32 * sl);

    std::int32_t k = static_cast<std::int32_t>(KSL_TOP[pitch.fnum >> 6]) -
                     8 * (7 - static_cast<std::int32_t>(pitch.block));
    std::uint32_t ksl =
        static_cast<std::uint32_t>(std::max(k, 0)) * KSL_SCALE[opKeyScaleLevel(r, off)];
    o.level = static_cast<std::uint16_t>(8u * opTotalLevel(r, off) + ksl);

    o.waveform = waveSelectEnabled(r) ? chip.waveSelect[n] : 0;
    o.tremolo = opTremolo(r, off);
    o.vibrato = opVibrato(r, off);
    o.step = phaseStep(chip, n, pitch);
}

bool keyInput(const Ym3812& chip, int n) {
    if (channelKeyOn(chip.regs, operatorChannel(n))) return true;
    if (rhythmMode(chip.regs) && (drumKeys(chip.regs) & rhythmKeyBit(n))) return true;
    return chip.csmKey;
}

// Derived values and key edges after register writes.
void refresh(Ym3812& chip) {
    for (int n = 0; n < OPL_OPERATORS; ++n) {
        refreshOperator(chip, n);
        OplOperator& o = chip.op[n];
        bool key = keyInput(chip, n);
        if (key && !o.keyed) {
            o.state = EnvelopeState::ATTACK;
            o.phase = 0;
            if (o.rate[static_cast<int>(EnvelopeState::ATTACK)] >= 62) o.envelope = 0;
        } else if (!key && o.keyed) {
            o.state = EnvelopeState::RELEASE;
        }
        o.keyed = key;
    }
}

void refreshVibrato(Ym3812& chip) {
    for (int n = 0; n < OPL_OPERATORS; ++n) {
        OplOperator& o = chip.op[n];
        if (o.vibrato) o.step = phaseStep(chip, n, channelPitch(chip, operatorChannel(n)));
    }
}

// The YM3014B's floating-point conversion: clipped to 16 bits, then 10 significant bits.
inline std::int16_t dac(std::int32_t sum) {
    if (sum > 32767) return 32767;
    if (sum < -32768) return -32768;
    std::uint32_t magnitude = static_cast<std::uint32_t>(sum >= 0 ? sum : -sum - 1);
    int lost = std::max(0, static_cast<int>(std::bit_width(magnitude)) - 9);
    return static_cast<std::int16_t>(sum & -(1 << lost));
}

// ---- Generation ---------------------------------------------------------------------------------
//
// Between two register writes every operator evolves on its own, so the chip runs a block of
// samples at a time, one operator after another: first each operator's attenuation for every
// sample of the block, then the modulators, then the carriers reading the modulators' outputs.
// Modulators with feedback depend on their own last outputs; they run side by side, sample by
// sample, so that their chains overlap in the processor. The result is exactly that of running
// the chip sample by sample.

constexpr int MAX_BLOCK = OPL_BLOCK;

// What one block shares: its length, the envelope counter and the per-sample LFO and noise.
struct Block {
    int n = 0;
    std::uint32_t counter = 0;  // envelope counter before the block (sample i uses counter + i + 1)
    bool tremoloUsed = false;
    std::array<std::uint8_t, MAX_BLOCK> tremolo{};
    std::array<std::uint8_t, MAX_BLOCK> noise{};
};

inline bool silent(const OplOperator& o) {
    return o.state == EnvelopeState::RELEASE && o.envelope == ENVELOPE_MAX;
}

// Runs the envelope over the block, handing each stretch of samples with one level to
// `run(from, to, level)`.
template <typename Run>
void envelopeBlock(OplOperator& o, const Block& block, Run run) {
    int i = 0;
    while (i < block.n) {
        // State changes are checked at the start of every sample, but they can only come true
        // after a step (or at the start of a block, after a write).
        if (o.state == EnvelopeState::ATTACK && o.envelope == 0) o.state = EnvelopeState::DECAY;
        if (o.state == EnvelopeState::DECAY && o.envelope >= o.sustainLevel)
            o.state = EnvelopeState::SUSTAIN;
        std::uint32_t rate = o.rate[static_cast<int>(o.state)];
        if (rate == 0 || (o.state == EnvelopeState::ATTACK && rate >= 62)) {
            run(i, block.n, o.envelope);
            return;
        }
        std::uint32_t high = rate >> 2;
        std::uint32_t shift = high <= 11 ? 11 - high : 0;
        std::uint32_t counter =
            (block.counter + static_cast<std::uint32_t>(i) + 1) & ENVELOPE_COUNTER_MASK;
        int j = i + static_cast<int>((0u - counter) & ((1u << shift) - 1));
        if (j >= block.n) {
            run(i, block.n, o.envelope);
            return;
        }
        if (j > i) run(i, j, o.envelope);
        counter = (block.counter + static_cast<std::uint32_t>(j) + 1) & ENVELOPE_COUNTER_MASK;
        std::uint32_t inc = INCREMENTS.inc[rate][(counter >> shift) & 7];
        if (o.state == EnvelopeState::ATTACK)
            o.envelope =
                static_cast<std::uint16_t>(o.envelope - (((o.envelope + 1u) * inc + 15) >> 4));
        else
            o.envelope = static_cast<std::uint16_t>(std::min(o.envelope + inc, ENVELOPE_MAX));
        run(j, j + 1, o.envelope);
        i = j + 1;
    }
}

// Stores `value` into out[from .. to), four at a time where it can.
inline void fill16(std::uint16_t* out, int from, int to, std::uint16_t value) {
    int k = from;
    for (; k < to && (k & 3); ++k)
        out[k] = value;
    const std::uint64_t four = value * 0x0001000100010001ull;
    for (; k + 4 <= to; k += 4)
        std::memcpy(out + k, &four, sizeof four);
    for (; k < to; ++k)
        out[k] = value;
}

// The attenuation of an operator for each sample of the block, as the offset into the output
// table (4 x min(total attenuation, 832)). Returns false, writing nothing, when the operator is
// silent all through.
bool attenuationBlock(OplOperator& o, const Block& block, std::uint16_t* out) {
    if (silent(o)) return false;
    std::uint32_t lowest = ENVELOPE_MAX;
    const std::uint32_t base = o.level;
    if (o.tremolo && block.tremoloUsed) {
        envelopeBlock(o, block, [&](int from, int to, std::uint32_t level) {
            lowest = std::min(lowest, level);
            for (int k = from; k < to; ++k)
                out[k] = static_cast<std::uint16_t>(
                    4 * std::min(level + base + block.tremolo[k], SILENT_LEVEL));
        });
    } else {
        envelopeBlock(o, block, [&](int from, int to, std::uint32_t level) {
            lowest = std::min(lowest, level);
            fill16(out, from, to,
                   static_cast<std::uint16_t>(4 * std::min(level + base, SILENT_LEVEL)));
        });
    }
    return lowest + base < SILENT_LEVEL;
}

inline std::int32_t waveOutput(const std::uint16_t* wave, std::uint32_t index,
                               std::uint32_t attenuation) {
    return TABLES.output[wave[index & 0x3FF] + attenuation];
}

// Where an operator's outputs go: stored as they are, or added at half size to the mix.
struct Store {
    std::int32_t* out;
    void operator()(int i, std::int32_t v) const { out[i] = v; }
};
struct AddHalf {
    std::int32_t* sum;
    void operator()(int i, std::int32_t v) const { sum[i] += v >> 1; }
};
struct AddDoubledHalf {
    std::int32_t* sum;
    void operator()(int i, std::int32_t v) const { sum[i] += 2 * (v >> 1); }
};

// An operator whose index is its phase plus modulation[i] >> shift (no modulation: nullptr).
template <typename Sink>
void operatorBlock(OplOperator& o, const Block& block, const std::uint16_t* attenuation,
                   const std::int32_t* modulation, int shift, Sink sink) {
    const std::uint16_t* wave = TABLES.wave[o.waveform];
    std::uint32_t phase = o.phase;
    const std::uint32_t step = o.step;
    if (modulation) {
        for (int i = 0; i < block.n; ++i) {
            phase += step;
            std::uint32_t index =
                (phase >> 10) + static_cast<std::uint32_t>(modulation[i] >> shift);
            sink(i, waveOutput(wave, index, attenuation[i]));
        }
    } else {
        for (int i = 0; i < block.n; ++i) {
            phase += step;
            sink(i, waveOutput(wave, phase >> 10, attenuation[i]));
        }
    }
    o.phase = phase;
}

// An operator whose waveform index is given per sample (hi-hat, snare, cymbal).
void fixedIndexBlock(const OplOperator& o, const Block& block, const std::uint16_t* attenuation,
                     const std::uint32_t* index, std::int32_t* sum) {
    const std::uint16_t* wave = TABLES.wave[o.waveform];
    for (int i = 0; i < block.n; ++i)
        sum[i] += 2 * (waveOutput(wave, index[i], attenuation[i]) >> 1);
}

using BlockBuffers = OplScratch;

// A modulator with feedback: each output depends on the two before it.
struct FeedbackLane {
    const std::uint16_t* wave;
    const std::uint16_t* attenuation;
    std::int32_t* out;  // out[-2] and out[-1] hold the outputs before the block
    std::uint32_t phase, step, shift;
    OplOperator* op;
};

// L feedback modulators side by side, their state in registers, so that their chains overlap.
template <int L>
void feedbackLanes(FeedbackLane* lanes, int n) {
    std::uint32_t phase[L];
    std::int32_t h1[L], h2[L];
    for (int k = 0; k < L; ++k) {
        phase[k] = lanes[k].phase;
        h1[k] = lanes[k].out[-1];
        h2[k] = lanes[k].out[-2];
    }
    for (int i = 0; i < n; ++i) {
#pragma GCC unroll 3
        for (int k = 0; k < L; ++k) {
            phase[k] += lanes[k].step;
            std::int32_t offset = (h1[k] + h2[k]) >> lanes[k].shift;
            std::int32_t v =
                waveOutput(lanes[k].wave, (phase[k] >> 10) + static_cast<std::uint32_t>(offset),
                           lanes[k].attenuation[i]);
            lanes[k].out[i] = v;
            h2[k] = h1[k];
            h1[k] = v;
        }
    }
    for (int k = 0; k < L; ++k)
        lanes[k].phase = phase[k];
}

// The modulators of channels 0 .. count-1, into buffers.mod.
void modulators(Ym3812& chip, int count, const Block& block, BlockBuffers& buffers) {
    FeedbackLane lanes[OPL_CHANNELS];
    int laneCount = 0;
    const auto n = static_cast<std::uint32_t>(block.n);
    for (int c = 0; c < count; ++c) {
        OplChannel& ch = chip.channel[c];
        std::int32_t* mod = buffers.mod[c];
        mod[0] = ch.modulatorBefore;
        mod[1] = ch.modulatorOut;
        int m = modulatorOf(c);
        OplOperator& o = chip.op[m];
        if (!buffers.audible[m]) {
            o.phase += o.step * n;
            for (int i = 0; i < block.n; ++i)
                mod[i + 2] = 0;
            continue;
        }
        std::uint32_t feedback = channelFeedback(chip.regs, c);
        if (feedback == 0) {
            operatorBlock(o, block, buffers.attenuation[m], nullptr, 0, Store{mod + 2});
            continue;
        }
        lanes[laneCount++] = {TABLES.wave[o.waveform],
                              buffers.attenuation[m],
                              mod + 2,
                              o.phase,
                              o.step,
                              10 - feedback,
                              &o};
    }
    for (int k = 0; k < laneCount;) {
        int group = std::min(laneCount - k, 3);
        if (group == 3)
            feedbackLanes<3>(lanes + k, block.n);
        else if (group == 2)
            feedbackLanes<2>(lanes + k, block.n);
        else
            feedbackLanes<1>(lanes + k, block.n);
        k += group;
    }
    for (int k = 0; k < laneCount; ++k)
        lanes[k].op->phase = lanes[k].phase;
    for (int c = 0; c < count; ++c) {
        chip.channel[c].modulatorBefore = static_cast<std::int16_t>(buffers.mod[c][block.n]);
        chip.channel[c].modulatorOut = static_cast<std::int16_t>(buffers.mod[c][block.n + 1]);
    }
}

// The carriers of channels 0 .. count-1, added to buffers.sum. Sample i sees the modulator
// output of sample i - 1, mod[i + 1].
void carriers(Ym3812& chip, int count, const Block& block, BlockBuffers& buffers) {
    const auto n = static_cast<std::uint32_t>(block.n);
    for (int c = 0; c < count; ++c) {
        int k = carrierOf(c);
        OplOperator& o = chip.op[k];
        const std::int32_t* previous = buffers.mod[c] + 1;
        bool additive = channelAdditive(chip.regs, c);
        if (additive) {
            for (int i = 0; i < block.n; ++i)
                buffers.sum[i] += previous[i] >> 1;
            if (!buffers.audible[k]) {
                o.phase += o.step * n;
                continue;
            }
            operatorBlock(o, block, buffers.attenuation[k], nullptr, 0, AddHalf{buffers.sum});
        } else {
            if (!buffers.audible[k]) {
                o.phase += o.step * n;
                continue;
            }
            operatorBlock(o, block, buffers.attenuation[k], previous, 1, AddHalf{buffers.sum});
        }
    }
}

// Channels 6-8 in rhythm mode: bass drum, hi-hat + snare, tom-tom + top cymbal. The bass drum's
// modulator has run with the others.
void rhythm(Ym3812& chip, const Block& block, BlockBuffers& buffers) {
    const int n = block.n;
    const auto un = static_cast<std::uint32_t>(n);
    const AddDoubledHalf addDoubled{buffers.sum};
    // Bass drum: its carrier takes this sample's modulator output.
    OplOperator& bassDrum = chip.op[BASS_DRUM_CAR];
    if (buffers.audible[BASS_DRUM_CAR]) {
        const std::int32_t* current = channelAdditive(chip.regs, 6) ? nullptr : buffers.mod[6] + 2;
        operatorBlock(bassDrum, block, buffers.attenuation[BASS_DRUM_CAR], current, 1, addDoubled);
    } else {
        bassDrum.phase += bassDrum.step * un;
    }

    // Channels 7 and 8 compute no modulator output; their history shifts the last one in.
    for (int c = 7; c <= 8; ++c)
        chip.channel[c].modulatorBefore = chip.channel[c].modulatorOut;

    // Hi-hat, snare and cymbal play fixed phases picked by bits of two operators and the noise.
    OplOperator& hiHat = chip.op[HI_HAT];
    OplOperator& cymbal = chip.op[TOP_CYMBAL];
    std::uint32_t* hiHatIndex = buffers.rhythmIndex[0];
    std::uint32_t* snareIndex = buffers.rhythmIndex[1];
    std::uint32_t* cymbalIndex = buffers.rhythmIndex[2];
    for (int i = 0; i < n; ++i) {
        hiHat.phase += hiHat.step;
        cymbal.phase += cymbal.step;
        std::uint32_t h = (hiHat.phase >> 10) & 0x3FF, t = (cymbal.phase >> 10) & 0x3FF;
        std::uint32_t noise = block.noise[static_cast<std::size_t>(i)];
        std::uint32_t select =
            (((h >> 2) ^ (h >> 7)) & 1) | ((h >> 3) & 1) | (((t >> 5) ^ (t >> 3)) & 1);
        hiHatIndex[i] = 0x200 * select + (noise == select ? 0xD0 : 0x34);
        snareIndex[i] = ((h & 0x100) ? 0x200u : 0x100u) ^ (noise << 8);
        cymbalIndex[i] = 0x100 + 0x200 * select;
    }
    chip.op[SNARE].phase += chip.op[SNARE].step * un;
    const std::pair<int, const std::uint32_t*> fixed[] = {
        {HI_HAT, hiHatIndex}, {SNARE, snareIndex}, {TOP_CYMBAL, cymbalIndex}};
    for (const auto& [number, index] : fixed) {
        if (!buffers.audible[number]) continue;
        fixedIndexBlock(chip.op[number], block, buffers.attenuation[number], index, buffers.sum);
    }
    OplOperator& tom = chip.op[TOM_TOM];
    if (buffers.audible[TOM_TOM]) {
        operatorBlock(tom, block, buffers.attenuation[TOM_TOM], nullptr, 0, addDoubled);
    } else {
        tom.phase += tom.step * un;
    }
}

// Under composite-sine mode a timer 1 overflow keys every channel for one sample: on at the
// overflow, off again after it.
void stepCompositeSine(Ym3812& chip, bool csm) {
    if (!csm && !chip.csmHeld) return;
    std::uint32_t overflows = oplTimersAdvance(chip.timers, chip.samples * OPL_CLOCKS_PER_SAMPLE);
    chip.csmKey = csm && overflows > 0;
    if (chip.csmKey != chip.csmHeld) chip.dirty = true;
    chip.csmHeld = chip.csmKey;
}

// The operators' derived values brought up to date: everything after a write, the phase steps
// of the vibrating operators when the vibrato has moved on.
void refreshForBlock(Ym3812& chip) {
    int vibratoStep = chip.vibratoCounter >> 10;
    if (!chip.dirty && vibratoStep == chip.vibratoStep) return;
    chip.vibratoStep = vibratoStep;
    if (chip.dirty)
        refresh(chip);
    else
        refreshVibrato(chip);
    chip.dirty = false;
}

// A block of up to `count` samples that ends where the vibrato moves on (one sample when
// `oneSample`); the chip's envelope and vibrato counters move past it.
Block startBlock(Ym3812& chip, std::size_t count, bool oneSample) {
    Block block;
    std::size_t untilVibrato = 1024 - (chip.vibratoCounter & 1023u);
    block.n =
        static_cast<int>(std::min({count, untilVibrato, static_cast<std::size_t>(MAX_BLOCK)}));
    if (oneSample) block.n = 1;
    const auto n = static_cast<std::uint32_t>(block.n);
    block.counter = chip.envelopeCounter;
    chip.envelopeCounter = (chip.envelopeCounter + n) & ENVELOPE_COUNTER_MASK;
    chip.vibratoCounter =
        static_cast<std::uint16_t>((chip.vibratoCounter + n) & (VIBRATO_PERIOD - 1));
    return block;
}

// The tremolo depth of each sample (a triangle over 13,440 samples), and whether any sounding
// operator uses it.
void tremoloForBlock(Ym3812& chip, Block& block) {
    for (const OplOperator& o : chip.op)
        block.tremoloUsed |= o.tremolo && !silent(o);
    bool deep = deepTremolo(chip.regs);
    std::uint32_t tremoloCounter = chip.tremoloCounter;
    for (int i = 0; i < block.n; ++i) {
        std::uint32_t position = tremoloCounter >> 6;
        std::uint32_t triangle = position <= 104 ? position : 210 - position;
        block.tremolo[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(deep ? triangle >> 1 : triangle >> 3);
        if (++tremoloCounter == TREMOLO_PERIOD) tremoloCounter = 0;
    }
    chip.tremoloCounter = static_cast<std::uint16_t>(tremoloCounter);
}

// The noise bit of each sample, from the 23-bit shift register.
void noiseForBlock(Ym3812& chip, Block& block) {
    std::uint32_t noise = chip.noise;
    for (int i = 0; i < block.n; ++i) {
        std::uint32_t bit = (noise >> 22) & 1;
        std::uint32_t feed = bit ^ ((noise >> 8) & 1) ^ ((noise >> 7) & 1) ^ (noise & 1);
        noise = ((noise << 1) | feed) & 0x7FFFFF;
        block.noise[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bit);
    }
    chip.noise = noise;
}

// Every operator's attenuation, then the modulators, the carriers and the drums summed, and the
// sum through the DAC.
void mixBlock(Ym3812& chip, const Block& block, std::int16_t* samples) {
    BlockBuffers& buffers = chip.scratch;
    for (int k = 0; k < OPL_OPERATORS; ++k)
        buffers.audible[k] = attenuationBlock(chip.op[k], block, buffers.attenuation[k]);
    for (int i = 0; i < block.n; ++i)
        buffers.sum[i] = 0;
    bool drums = rhythmMode(chip.regs);
    modulators(chip, drums ? 7 : OPL_CHANNELS, block, buffers);
    carriers(chip, drums ? 6 : OPL_CHANNELS, block, buffers);
    if (drums) rhythm(chip, block, buffers);
    for (int i = 0; i < block.n; ++i)
        samples[i] = dac(buffers.sum[i]);
}

// Up to `count` samples; returns how many were made. A block ends where the vibrato moves on,
// and under composite-sine mode after every sample (a timer overflow may key the channels).
int generateBlock(Ym3812& chip, std::int16_t* samples, std::size_t count) {
    bool csm = compositeSineMode(chip.regs);
    stepCompositeSine(chip, csm);
    refreshForBlock(chip);
    Block block = startBlock(chip, count, csm || chip.csmHeld);
    tremoloForBlock(chip, block);
    noiseForBlock(chip, block);
    mixBlock(chip, block, samples);
    chip.samples += static_cast<std::uint32_t>(block.n);
    return block.n;
}

}  // namespace

std::int16_t ym3014Convert(std::int32_t sum) {
    return dac(sum);
}

void ym3812Reset(Ym3812& chip) {
    chip = Ym3812{};
}

void ym3812Write(Ym3812& chip, std::uint8_t reg, std::uint8_t value) {
    chip.regs[reg] = value;
    // Waveform select takes a write only while 01h bit 5 enables it; a write made while it is
    // clear is dropped (and while it is clear every operator plays a sine).
    if (reg >= REG_WAVEFORM && reg <= REG_WAVEFORM_LAST && waveSelectEnabled(chip.regs)) {
        int offset = reg - REG_WAVEFORM;
        int n = offset - 2 * (offset / 8);
        if (offset % 8 < 6) chip.waveSelect[n] = value & WAVEFORM_BITS;
    }
    if (reg >= REG_TIMER1 && reg <= REG_TIMER_CONTROL)
        oplTimersWrite(chip.timers, reg, value, chip.samples * OPL_CLOCKS_PER_SAMPLE);
    chip.dirty = true;
}

std::uint8_t ym3812ReadStatus(Ym3812& chip) {
    return oplTimersStatus(chip.timers, chip.samples * OPL_CLOCKS_PER_SAMPLE);
}

void ym3812Generate(Ym3812& chip, std::int16_t* out, std::size_t count) {
    while (count > 0) {
        int made = generateBlock(chip, out, count);
        out += made;
        count -= static_cast<std::size_t>(made);
    }
}
