#include "host/audio_stream.h"

#include <algorithm>
#include <cmath>

#include "machine/opl2_card.h"

namespace {

constexpr double MAX_ADJUST = 0.1;               // of the nominal ratio
constexpr double ERROR_SMOOTHING_SECONDS = 0.1;  // callback timing jitter filtered out
// Loop gains for a natural frequency of 0.3 Hz, damping 0.9.
constexpr double LOOP_KP = 3.4;
constexpr double LOOP_KI = 3.55;
constexpr double RESYNC_SECONDS = 0.1;
constexpr double RATE_MEASURE_SECONDS = 0.5;
constexpr double LOCK_SECONDS = 3.0;          // after the first callback, the loop has locked
constexpr double START_STEADY_SECONDS = 0.5;  // machine time ahead this long before starting
constexpr double START_WAIT_SECONDS = 3.0;    // but start after this much at the latest
constexpr float OUTPUT_SCALE = 1.0f / 32768.0f;
// Where the sound stops or starts anew (a hold, a resume), it fades: out in a millisecond or so
// from the last sample played, in over FADE_IN_FRAMES, so that no step is heard as a click.
constexpr float FADE_OUT_FACTOR = 0.98f;  // a frame
constexpr float FADE_OUT_FLOOR = 1e-5f;   // and silence from here (below 16 bits' last step)
constexpr int FADE_IN_FRAMES = 240;       // 5 ms at 48 kHz

// Silence for `frames`, reached from the last sample played without a step.
void fadeToSilence(AudioStream& s, float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        s.lastOutput *= FADE_OUT_FACTOR;
        if (std::fabs(s.lastOutput) < FADE_OUT_FLOOR) s.lastOutput = 0;
        out[i] = s.lastOutput;
    }
}

// Applies every queued write due at or before the current chip position; returns the chip
// position of the next queued write (UINT64_MAX: none).
std::uint64_t applyDueWrites(AudioStream& s) {
    std::uint64_t tail = s.tail.load(std::memory_order_relaxed);
    std::uint64_t head = s.head.load(std::memory_order_acquire);
    while (tail != head) {
        const AudioWrite& write = s.queue[tail & (AUDIO_QUEUE_SIZE - 1)];
        std::uint64_t position = oplSampleAt(write.time);
        if (position > s.chipPosition) {
            s.tail.store(tail, std::memory_order_release);
            return position;
        }
        if (position < s.chipPosition)
            s.counters.lateWrites.fetch_add(1, std::memory_order_relaxed);
        ym3812Write(*s.chip, write.reg, write.value);
        ++tail;
    }
    s.tail.store(tail, std::memory_order_release);
    return UINT64_MAX;
}

// Generates the next stretch of chip samples, stopping at the next write and, where it can, at
// the settled machine time (so that a write still to come is not passed by).
void refill(AudioStream& s) {
    std::uint64_t next = applyDueWrites(s);
    std::uint64_t settled = oplSampleAt(s.settledUntil.load(std::memory_order_acquire));
    std::uint64_t limit = settled > s.chipPosition ? settled - s.chipPosition : 1;
    std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>({AUDIO_CHUNK_SAMPLES, next - s.chipPosition, limit}));
    ym3812Generate(*s.chip, s.chunk.data(), count);
    s.chunkSize = count;
    s.chunkRead = 0;
    s.chipPosition += count;
}

float nextChipSample(AudioStream& s) {
    if (s.chunkRead == s.chunkSize) refill(s);
    return s.chunk[s.chunkRead++] * OUTPUT_SCALE;
}

// Runs the chip forward without hearing it, `count` samples (the last ones go into the
// resampler's history).
void skipAhead(AudioStream& s, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        float sample = nextChipSample(s);
        if (count - i <= RESAMPLER_TAPS) resamplerPush(s.resampler, sample);
    }
}

double latencyFor(double deviceRate, int bufferFrames) {
    return static_cast<double>(AUDIO_LATENCY_BASE_US) + 1e6 * bufferFrames / deviceRate;
}

// Counts the callback, and a gap when it came so late that the device must have run dry.
void noteCallback(AudioStream& s, int frames, std::int64_t nowNs) {
    s.counters.callbacks.fetch_add(1, std::memory_order_relaxed);
    const double bufferNs = 1e9 * frames / s.deviceRate;
    if (s.lastCallbackNs != 0 && nowNs - s.lastCallbackNs > 2.0 * bufferNs + 5e6)
        s.counters.gaps.fetch_add(1, std::memory_order_relaxed);
    s.lastCallbackNs = nowNs;
}

// The chip position the next output stands for: machine time now less the latency, in chip
// samples (negative before the machine's clock runs).
double timelineTarget(const AudioStream& s, std::int64_t nowNs) {
    std::int64_t origin = s.originNs.load(std::memory_order_relaxed);
    if (origin == AUDIO_NO_ORIGIN) return -1.0;
    return (static_cast<double>(nowNs - origin) / 1000.0 - s.latencyUs) * OPL_SAMPLE_RATE / 1e6;
}

// Before the timeline starts: the program's first frames come slowly (the window opens), so it
// starts once machine time has kept ahead of it for a while, the chip run on unheard to the
// target. False while it has not started.
bool startTimeline(AudioStream& s, double target, std::uint64_t settled, int frames) {
    if (target < 0) return false;
    if (s.started) return true;
    // A chip that goes on from a loaded state stands at that state's sample: nothing before it.
    if (target < static_cast<double>(s.chipPosition)) return false;
    const double nominalStep = OPL_SAMPLE_RATE / s.deviceRate;
    // From a loaded state the machine has run all along: no waiting for it to settle.
    if (s.resumed) s.steadyCallbacks = static_cast<int>(START_STEADY_SECONDS * s.deviceRate);
    bool settledAhead = static_cast<double>(oplSampleAt(settled)) > target + frames * nominalStep;
    s.steadyCallbacks = settledAhead ? s.steadyCallbacks + 1 : 0;
    if (static_cast<double>(s.steadyCallbacks) * frames < START_STEADY_SECONDS * s.deviceRate &&
        target < START_WAIT_SECONDS * OPL_SAMPLE_RATE)
        return false;
    s.started = true;
    if (s.resumed) s.fadeIn = FADE_IN_FRAMES;
    skipAhead(s, static_cast<std::uint64_t>(target) - s.chipPosition);
    s.resampler.fraction = target - std::floor(target);
    return true;
}

// Chip samples handed to the resampler so far.
double consumedPosition(const AudioStream& s) {
    return static_cast<double>(s.chipPosition - (s.chunkSize - s.chunkRead));
}

// The chip sample the resampler's next output is centred on.
double playedPosition(const AudioStream& s) {
    return consumedPosition(s) - RESAMPLER_TAPS / 2.0 - 1.0 + s.resampler.fraction;
}

// A timeline off by more than RESYNC_SECONDS is taken at once: behind, by running the chip on
// unheard; ahead, by holding (false: this buffer is silence). `error` is what remains.
bool resyncTimeline(AudioStream& s, double& error) {
    if (std::fabs(error) <= RESYNC_SECONDS * OPL_SAMPLE_RATE) return true;
    s.counters.resyncs.fetch_add(1, std::memory_order_relaxed);
    s.error = 0;
    if (error < 0) return false;  // ahead of the machine: hold until it catches up
    skipAhead(s, static_cast<std::uint64_t>(error));
    error -= std::floor(error);
    return true;
}

// A phase-locked loop on the timeline error, in seconds: its integral learns how far the device's
// clock is from its nominal rate (a sound card's crystal by a little, SDL's dummy driver by a few
// per cent), its proportional term takes out what is left. The first estimate of the rate comes
// from counting frames for half a second. Returns the resampling step, in chip samples.
double lockRate(AudioStream& s, double error, int frames, std::int64_t nowNs) {
    const double dt = frames / s.deviceRate;
    s.error += std::min(1.0, dt / ERROR_SMOOTHING_SECONDS) * (error - s.error);
    double seconds = s.error / OPL_SAMPLE_RATE;
    if (s.firstCallbackNs == 0) s.firstCallbackNs = nowNs;
    double elapsed = static_cast<double>(nowNs - s.firstCallbackNs) / 1e9;
    if (!s.rateLearned && elapsed >= RATE_MEASURE_SECONDS) {
        s.rateLearned = true;
        double measured = static_cast<double>(s.framesRendered) / elapsed;
        s.rateAdjust = std::clamp(s.deviceRate / measured - 1.0, -MAX_ADJUST, MAX_ADJUST);
    }
    s.framesRendered += static_cast<std::uint64_t>(frames);
    s.rateAdjust = std::clamp(s.rateAdjust + LOOP_KI * seconds * dt, -MAX_ADJUST, MAX_ADJUST);
    double adjust = std::clamp(s.rateAdjust + LOOP_KP * seconds, -MAX_ADJUST, MAX_ADJUST);
    if (elapsed >= LOCK_SECONDS) {
        // Once locked: how far the timeline strays, for the host's report.
        s.lockedCallbacks += 1;
        s.errorSum += seconds;
        s.errorMax = std::max(s.errorMax, std::fabs(seconds));
    }
    return OPL_SAMPLE_RATE / s.deviceRate * (1.0 + adjust);
}

// The buffer about to be rendered reaches `needed` chip samples. Past the settled machine time,
// the latency grows by the whole steps that cover the shortfall (up to its bound), the chip's
// timeline moved back by as much: target and played position move together, so the loop sees no
// error, and the chip plays its present sound that much longer. What the bound leaves uncovered
// is an underrun.
//
// Without a raise, the least headroom (settled time beyond the buffer's need) of each quiet
// stretch of AUDIO_LATENCY_QUIET_SECONDS says how much latency went unused; during the next
// stretch the latency shrinks by that less one step, 1 ms a second at most, never below the
// base. The loop takes a shrink up as a change of rate too small to hear. So under a steady
// load it settles just above what the load needs instead of falling and rising again.
void adaptLatency(AudioStream& s, double needed, std::uint64_t settled, int frames) {
    const double headroomUs =
        (static_cast<double>(oplSampleAt(settled)) + 1.0 - needed) * 1e6 / OPL_SAMPLE_RATE;
    if (headroomUs < 0) {
        const double room = std::max(0.0, s.latencyBoundUs - s.latencyUs);
        const double raiseUs =
            std::min(room, std::ceil(-headroomUs / AUDIO_LATENCY_STEP_US) * AUDIO_LATENCY_STEP_US);
        const auto samples = std::min<std::uint64_t>(
            s.chipPosition, static_cast<std::uint64_t>(raiseUs * OPL_SAMPLE_RATE / 1e6));
        if (samples > 0) {
            s.chipPosition -= samples;
            s.latencyUs += static_cast<double>(samples) * 1e6 / OPL_SAMPLE_RATE;
            s.mostLatencyUs = std::max(s.mostLatencyUs, s.latencyUs);
            s.counters.latencyRaises.fetch_add(1, std::memory_order_relaxed);
        }
        if (static_cast<double>(samples) * 1e6 / OPL_SAMPLE_RATE < -headroomUs)
            s.counters.underruns.fetch_add(1, std::memory_order_relaxed);
        s.quietSeconds = 0;
        s.leastHeadroomUs = AUDIO_LATENCY_MAX_US;
        s.shrinkAllowedUs = 0;
        return;
    }
    const double dt = frames / s.deviceRate;
    s.quietSeconds += dt;
    s.leastHeadroomUs = std::min(s.leastHeadroomUs, headroomUs);
    if (s.quietSeconds >= AUDIO_LATENCY_QUIET_SECONDS) {
        s.shrinkAllowedUs = std::max(0.0, s.leastHeadroomUs - AUDIO_LATENCY_STEP_US);
        s.quietSeconds = 0;
        s.leastHeadroomUs = AUDIO_LATENCY_MAX_US;
    }
    const double shrink = std::min({s.shrinkAllowedUs, AUDIO_LATENCY_SHRINK_US_PER_SECOND * dt,
                                    s.latencyUs - s.baseLatencyUs});
    s.latencyUs -= shrink;
    s.shrinkAllowedUs -= shrink;
}

}  // namespace

void audioStreamInit(AudioStream& stream, double deviceRate, int bufferFrames) {
    stream.queue.assign(AUDIO_QUEUE_SIZE, AudioWrite{});
    stream.chip = std::make_unique<Ym3812>();
    ym3812Reset(*stream.chip);
    audioStreamSetDevice(stream, deviceRate, bufferFrames);
    stream.chunkSize = 0;
    stream.chunkRead = 0;
    stream.started = false;
    stream.chipPosition = 0;
    stream.error = 0;
}

void audioStreamResume(AudioStream& stream, const Ym3812& chip) {
    stream.tail.store(stream.head.load(std::memory_order_acquire), std::memory_order_release);
    *stream.chip = chip;
    stream.chipPosition = chip.samples;
    stream.chunkSize = 0;
    stream.chunkRead = 0;
    stream.started = false;
    stream.steadyCallbacks = 0;
    stream.error = 0;
    resamplerInit(stream.resampler, OPL_SAMPLE_RATE, stream.deviceRate);
    stream.resumed = true;
    stream.holding.store(false, std::memory_order_release);
}

void audioStreamHold(AudioStream& stream) {
    stream.holding.store(true, std::memory_order_release);
}

void audioStreamSetDevice(AudioStream& stream, double deviceRate, int bufferFrames) {
    stream.deviceRate = deviceRate;
    stream.bufferFrames = bufferFrames;
    stream.baseLatencyUs = latencyFor(deviceRate, bufferFrames);
    stream.latencyUs = stream.baseLatencyUs;
    stream.mostLatencyUs = stream.baseLatencyUs;
    stream.quietSeconds = 0;
    stream.leastHeadroomUs = AUDIO_LATENCY_MAX_US;
    stream.shrinkAllowedUs = 0;
    resamplerInit(stream.resampler, OPL_SAMPLE_RATE, deviceRate);
}

void audioQueueWrite(AudioStream& stream, std::uint64_t time, std::uint8_t reg,
                     std::uint8_t value) {
    if (stream.holding.load(std::memory_order_relaxed)) return;
    std::uint64_t head = stream.head.load(std::memory_order_relaxed);
    if (head - stream.tail.load(std::memory_order_acquire) >= AUDIO_QUEUE_SIZE) {
        stream.counters.dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    stream.queue[head & (AUDIO_QUEUE_SIZE - 1)] = {time, reg, value};
    stream.head.store(head + 1, std::memory_order_release);
}

void audioPublishClock(AudioStream& stream, std::int64_t originNs, std::uint64_t settledUntil) {
    stream.originNs.store(originNs, std::memory_order_relaxed);
    stream.settledUntil.store(settledUntil, std::memory_order_release);
}

void audioRender(AudioStream& s, float* out, int frames, std::int64_t nowNs) {
    noteCallback(s, frames, nowNs);
    if (s.holding.load(std::memory_order_acquire)) {
        fadeToSilence(s, out, frames);
        return;
    }
    const std::uint64_t settled = s.settledUntil.load(std::memory_order_acquire);
    double target = timelineTarget(s, nowNs);
    if (!startTimeline(s, target, settled, frames)) {
        // Before the machine's clock runs (or reaches a loaded state's moment): nothing to hear.
        fadeToSilence(s, out, frames);
        return;
    }
    double error = target - playedPosition(s);
    if (!resyncTimeline(s, error)) {
        std::fill(out, out + frames, 0.0f);
        return;
    }
    const double step = lockRate(s, error, frames, nowNs);
    adaptLatency(s, consumedPosition(s) + frames * step + 1.0, settled, frames);

    for (int i = 0; i < frames; ++i)
        out[i] = resamplerNext(s.resampler, step, [&s] { return nextChipSample(s); });
    for (int i = 0; i < frames && s.fadeIn > 0; ++i, --s.fadeIn)
        out[i] *= 1.0f - static_cast<float>(s.fadeIn) / FADE_IN_FRAMES;
    if (frames > 0) s.lastOutput = out[frames - 1];
}
