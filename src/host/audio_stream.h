// The sound card heard live: register writes stamped with machine time go from the machine's
// thread through a lock-free queue to the audio callback, which runs the chip model at its own
// rate and resamples it to the device rate.
//
// Timing: the callback renders the chip at the sample position of "machine time now" less a
// latency (at least a base plus the device's buffer, so that a whole buffer is rendered from
// settled machine time whatever buffer size the device chose), where machine time now comes from
// the wall clock through the origin the host publishes (machine time follows the wall clock in the
// window host). A slow correction of the resampling ratio (learned from the device's clock, at
// most 10 %, since SDL's dummy driver runs a few per cent off) keeps the device clock from
// drifting against machine time; a jump of more than 100 ms (the host restarted its schedule
// after a stall) is taken at once. The host also publishes how far machine time is settled: every
// write before that time is in the queue. Rendering past it is an underrun: the chip may miss
// writes that are still to come.
//
// Under load the machine's thread may settle machine time later than the base allows. Where the
// host allows it (latencyBoundUs, AUDIO_LATENCY_MAX_US in the window host), a buffer that would
// need unsettled time makes the latency grow by whole steps of 10 ms, up to the bound, at once: the
// chip's timeline is moved back, so that the sound of that moment lasts the extra time (no gap, no
// change of pitch). What went unused over 10 s without a raise, less a step, is given back during
// the next 10 s at 1 ms a second at most, down to the base, taken up by the rate correction as a
// change of pitch of under 2 cents.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/resampler.h"
#include "opl2/ym3812.h"

// How far the chip position trails machine time, before the device's buffer: a retrace
// (14.3 ms), which the machine settles ahead of the wall clock at most, and as much again for
// the threads' scheduling. With 256 frames at 48 kHz the latency is 34 ms in all.
constexpr std::int64_t AUDIO_LATENCY_BASE_US = 28667;
constexpr double AUDIO_LATENCY_STEP_US = 10000;     // a raise comes in whole steps of this
constexpr double AUDIO_LATENCY_MAX_US = 120000;     // and stops here
constexpr double AUDIO_LATENCY_QUIET_SECONDS = 10;  // without a raise, before it shrinks
constexpr double AUDIO_LATENCY_SHRINK_US_PER_SECOND = 1000;
constexpr std::size_t AUDIO_QUEUE_SIZE = 1 << 16;  // register writes in flight (power of two)
constexpr std::int64_t AUDIO_NO_ORIGIN = INT64_MIN;
constexpr std::size_t AUDIO_CHUNK_SAMPLES = 64;  // chip samples generated at a time

struct AudioWrite {
    std::uint64_t time;  // machine time in microseconds
    std::uint8_t reg, value;
};

// Counters the host reads at the end of a run.
struct AudioCounters {
    std::atomic<std::uint64_t> callbacks{0};
    std::atomic<std::uint64_t> underruns{0};      // buffers that needed unsettled machine time even
                                                  // after the latency grew (at its bound)
    std::atomic<std::uint64_t> latencyRaises{0};  // times the latency grew to avoid one
    std::atomic<std::uint64_t> gaps{0};           // callbacks that came late: the device ran dry
    std::atomic<std::uint64_t> lateWrites{0};     // writes that arrived after their sample
    std::atomic<std::uint64_t> dropped{0};        // writes lost to a full queue
    std::atomic<std::uint64_t> resyncs{0};        // jumps of the timeline
};

struct AudioStream {
    // Written by the machine's thread.
    std::vector<AudioWrite> queue;
    std::atomic<std::uint64_t> head{0};                   // writes pushed
    std::atomic<std::uint64_t> tail{0};                   // writes taken by the callback
    std::atomic<std::int64_t> originNs{AUDIO_NO_ORIGIN};  // steady clock at machine time 0
    std::atomic<std::uint64_t> settledUntil{0};           // machine time with all writes queued
    // Silent until the next resume (the game is going back): writes are dropped, the callback
    // fades out what it played last.
    std::atomic<bool> holding{false};

    // Set by the host before the device starts: how far the latency may grow under load (0: it
    // stays at the base, and every shortfall is an underrun).
    double latencyBoundUs = 0;

    // Owned by the callback.
    std::unique_ptr<Ym3812> chip;
    Resampler resampler;
    double deviceRate = 48000;
    int bufferFrames = 512;
    double baseLatencyUs = 0;                       // the least latency for this device
    double latencyUs = 0;                           // chip position behind machine time now
    double mostLatencyUs = 0;                       // the highest it has been
    double quietSeconds = 0;                        // into the current stretch without a raise
    double leastHeadroomUs = AUDIO_LATENCY_MAX_US;  // settled time to spare, least this stretch
    double shrinkAllowedUs = 0;                     // latency left unused the stretch before
    bool started = false;
    int steadyCallbacks = 0;         // callbacks in a row with machine time settled ahead
    std::uint64_t chipPosition = 0;  // chip samples generated
    std::array<std::int16_t, AUDIO_CHUNK_SAMPLES> chunk{};  // generated, not yet resampled
    std::size_t chunkSize = 0;
    std::size_t chunkRead = 0;
    double error = 0;  // smoothed timeline error in chip samples
    std::int64_t lastCallbackNs = 0;
    std::int64_t firstCallbackNs = 0;   // of the first callback that rendered
    std::uint64_t framesRendered = 0;   // device frames since then
    bool rateLearned = false;           // the first estimate of the device rate is in
    double rateAdjust = 0;              // learned correction of the resampling ratio
    std::uint64_t lockedCallbacks = 0;  // callbacks since the loop locked
    double errorSum = 0, errorMax = 0;  // timeline error since then, in seconds
    float lastOutput = 0;               // the last sample handed to the device
    bool resumed = false;               // the chip goes on from a loaded state: fade it in
    int fadeIn = 0;                     // frames of the fade-in still to come

    AudioCounters counters;
};

// Prepares the stream for a device of `deviceRate` Hz taking `bufferFrames` a callback.
void audioStreamInit(AudioStream& stream, double deviceRate, int bufferFrames);
// The device as it opened (before its callback first runs); queued writes are kept.
void audioStreamSetDevice(AudioStream& stream, double deviceRate, int bufferFrames);
// The chip goes on from `chip` (a loaded state's), its samples counted from where that chip
// stands: the writes queued are dropped and the timeline starts afresh once it reaches that
// position (before that, silence), the sound fading in. Before the device starts, or with the
// callback kept out (the device locked). Ends a hold.
void audioStreamResume(AudioStream& stream, const Ym3812& chip);
// Machine thread: silence from now on until the next resume, the writes dropped meanwhile.
void audioStreamHold(AudioStream& stream);

// Machine thread: queues one register write (never blocks; counts it if the queue is full).
void audioQueueWrite(AudioStream& stream, std::uint64_t time, std::uint8_t reg, std::uint8_t value);

// Machine thread: where machine time 0 lies on the steady clock, and the machine time up to
// which every write has been queued.
void audioPublishClock(AudioStream& stream, std::int64_t originNs, std::uint64_t settledUntil);

// Audio thread: fills `out` with `frames` samples for steady-clock time `nowNs`.
void audioRender(AudioStream& stream, float* out, int frames, std::int64_t nowNs);
