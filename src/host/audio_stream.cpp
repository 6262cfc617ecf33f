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

void audioStreamSetDevice(AudioStream& stream, double deviceRate, int bufferFrames) {
    stream.deviceRate = deviceRate;
    stream.bufferFrames = bufferFrames;
    stream.latencyUs = latencyFor(deviceRate, bufferFrames);
    resamplerInit(stream.resampler, OPL_SAMPLE_RATE, deviceRate);
}

void audioQueueWrite(AudioStream& stream, std::uint64_t time, std::uint8_t reg,
                     std::uint8_t value) {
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
    s.counters.callbacks.fetch_add(1, std::memory_order_relaxed);
    const double bufferNs = 1e9 * frames / s.deviceRate;
    if (s.lastCallbackNs != 0 && nowNs - s.lastCallbackNs > 2.0 * bufferNs + 5e6)
        s.counters.gaps.fetch_add(1, std::memory_order_relaxed);
    s.lastCallbackNs = nowNs;

    std::int64_t origin = s.originNs.load(std::memory_order_relaxed);
    std::uint64_t settled = s.settledUntil.load(std::memory_order_acquire);
    double target =
        origin == AUDIO_NO_ORIGIN
            ? -1.0
            : (static_cast<double>(nowNs - origin) / 1000.0 - s.latencyUs) * OPL_SAMPLE_RATE / 1e6;
    const double nominalStep = OPL_SAMPLE_RATE / s.deviceRate;
    bool settledAhead = static_cast<double>(oplSampleAt(settled)) > target + frames * nominalStep;
    if (!s.started && target >= 0) {
        // The program's first frames come slowly (the window opens): start the timeline once
        // machine time has kept ahead of it for a while.
        s.steadyCallbacks = settledAhead ? s.steadyCallbacks + 1 : 0;
        if (static_cast<double>(s.steadyCallbacks) * frames < START_STEADY_SECONDS * s.deviceRate &&
            target < START_WAIT_SECONDS * OPL_SAMPLE_RATE)
            target = -1;
    }
    if (target < 0) {
        // Before the machine's clock runs there is nothing to hear.
        std::fill(out, out + frames, 0.0f);
        return;
    }
    if (!s.started) {
        s.started = true;
        skipAhead(s, static_cast<std::uint64_t>(target));
        s.resampler.fraction = target - std::floor(target);
    }
    // The instant the next output stands for, in chip samples.
    double consumed = static_cast<double>(s.chipPosition - (s.chunkSize - s.chunkRead));
    double position = consumed - RESAMPLER_TAPS / 2.0 - 1.0 + s.resampler.fraction;
    double error = target - position;
    if (std::fabs(error) > RESYNC_SECONDS * OPL_SAMPLE_RATE) {
        s.counters.resyncs.fetch_add(1, std::memory_order_relaxed);
        s.error = 0;
        if (error < 0) {
            // Ahead of the machine: hold until it catches up.
            std::fill(out, out + frames, 0.0f);
            return;
        }
        skipAhead(s, static_cast<std::uint64_t>(error));
        error -= std::floor(error);
    }
    // A phase-locked loop on the timeline error, in seconds: its integral learns how far the
    // device's clock is from its nominal rate (a sound card's crystal by a little, SDL's dummy
    // driver by a few per cent), its proportional term takes out what is left. The first
    // estimate of the rate comes from counting frames for half a second.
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
    double step = OPL_SAMPLE_RATE / s.deviceRate * (1.0 + adjust);
    if (elapsed >= LOCK_SECONDS) {
        // Once locked: how far the timeline strays, for the host's report.
        s.lockedCallbacks += 1;
        s.errorSum += seconds;
        s.errorMax = std::max(s.errorMax, std::fabs(seconds));
    }

    double needed = consumed + frames * step + 1.0;
    if (needed > static_cast<double>(oplSampleAt(settled)) + 1.0) {
        s.counters.underruns.fetch_add(1, std::memory_order_relaxed);
    }

    for (int i = 0; i < frames; ++i)
        out[i] = resamplerNext(s.resampler, step, [&s] { return nextChipSample(s); });
}
