// The resampler from the chip's rate to device rates: tones in the pass band come through at
// full level and clean, tones above the device's Nyquist frequency do not fold back, and a
// steady level passes unchanged at every phase.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/resampler.h"
#include "opl2/ym3812.h"

namespace {

const double PI = std::acos(-1.0);

// Resamples a sine of `frequency` Hz from the chip rate and returns the output after the
// filter has filled.
std::vector<double> resampleTone(double frequency, double outputRate, int outputs) {
    Resampler r;
    resamplerInit(r, OPL_SAMPLE_RATE, outputRate);
    long long n = 0;
    auto next = [&] {
        return static_cast<float>(0.5 * std::sin(2 * PI * frequency * n++ / OPL_SAMPLE_RATE));
    };
    for (int i = 0; i < RESAMPLER_TAPS; ++i)
        resamplerPush(r, next());
    std::vector<double> out;
    double step = OPL_SAMPLE_RATE / outputRate;
    for (int i = 0; i < outputs; ++i)
        out.push_back(resamplerNext(r, step, next));
    return out;
}

// Level of the output relative to the input amplitude 0.5, in dB.
double levelDb(const std::vector<double>& out) {
    double sum = 0;
    for (double v : out)
        sum += v * v;
    return 20 * std::log10(std::sqrt(sum / static_cast<double>(out.size())) / (0.5 / std::sqrt(2)));
}

struct ToneCase {
    double frequency, outputRate, lowestDb, highestDb;
};

TEST(Resampler, PassesTheAudibleBandAndStopsWhatWouldFoldBack) {
    const ToneCase cases[] = {
        {440, 48000, -0.05, 0.05},
        {5000, 48000, -0.05, 0.05},
        {18000, 48000, -0.1, 0.1},
        {440, 44100, -0.05, 0.05},
        {16000, 44100, -0.1, 0.1},
        {1000, 96000, -0.05, 0.05},
        // Above the output's Nyquist frequency: what is left would alias, so it must be tiny.
        {24600, 48000, -200, -70},
        {23000, 44100, -200, -70},
        {24800, 44100, -200, -70},
    };
    for (const ToneCase& c : cases) {
        double db = levelDb(resampleTone(c.frequency, c.outputRate, 20000));
        EXPECT_GE(db, c.lowestDb) << c.frequency << " Hz to " << c.outputRate;
        EXPECT_LE(db, c.highestDb) << c.frequency << " Hz to " << c.outputRate;
    }
}

TEST(Resampler, ToneComesOutCleanAndALevelUnchanged) {
    // A 1 kHz tone: after removing the ideal sine (with the filter's fixed delay), the rest is
    // more than 80 dB down.
    const double f = 1000, rate = 48000;
    std::vector<double> out = resampleTone(f, rate, 9600);
    // Output i stands for input time i * step - (TAPS / 2 - 1) after the first TAPS inputs.
    double step = OPL_SAMPLE_RATE / rate;
    double noise = 0, signal = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) * step + RESAMPLER_TAPS / 2.0 - 1.0;
        double ideal = 0.5 * std::sin(2 * PI * f * t / OPL_SAMPLE_RATE);
        noise += (out[i] - ideal) * (out[i] - ideal);
        signal += ideal * ideal;
    }
    EXPECT_LT(10 * std::log10(noise / signal), -80);

    Resampler r;
    resamplerInit(r, OPL_SAMPLE_RATE, 44100);
    for (int i = 0; i < RESAMPLER_TAPS; ++i)
        resamplerPush(r, 0.25f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(resamplerNext(r, 1.0 + i * 0.0007, [] { return 0.25f; }), 0.25, 1e-6) << i;
}

}  // namespace
