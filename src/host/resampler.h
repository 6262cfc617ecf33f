// A band-limited resampler for one channel: a 64-tap windowed-sinc (Kaiser) filter in 256
// phases with linear interpolation between them, at any ratio and one that may change from one
// output sample to the next. Its cut-off sits below the lower of the two Nyquist frequencies,
// so nothing above it folds back into the audible band. Output lags input by 32 input samples.
#pragma once

#include <array>
#include <vector>

constexpr int RESAMPLER_TAPS = 64;
constexpr int RESAMPLER_PHASES = 256;

struct Resampler {
    // Coefficients per phase, in the order of the history (oldest first); PHASES + 1 rows.
    std::vector<float> table;
    std::array<float, 2 * RESAMPLER_TAPS> history{};  // each input stored twice, see push
    int write = 0;                                    // where the next input goes
    double fraction = 0;  // position of the next output between the two newest inputs
};

// Builds the filter for converting `inputRate` to `outputRate` and clears the history.
void resamplerInit(Resampler& r, double inputRate, double outputRate);

// Appends one input sample.
inline void resamplerPush(Resampler& r, float sample) {
    r.history[static_cast<std::size_t>(r.write)] = sample;
    r.history[static_cast<std::size_t>(r.write + RESAMPLER_TAPS)] = sample;
    r.write = (r.write + 1) % RESAMPLER_TAPS;
}

// The output at the current position.
float resamplerOutput(const Resampler& r);

// One output sample, then the position moves on by `step` input samples; `next()` gives each
// input sample the move needs.
template <typename Source>
float resamplerNext(Resampler& r, double step, Source&& next) {
    float out = resamplerOutput(r);
    r.fraction += step;
    while (r.fraction >= 1.0) {
        r.fraction -= 1.0;
        resamplerPush(r, next());
    }
    return out;
}
