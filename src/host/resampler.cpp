#include "host/resampler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double KAISER_BETA = 8.0;  // about 80 dB of stop-band attenuation
// Half the transition band of 64 taps with that window, as a fraction of the input rate.
constexpr double HALF_TRANSITION = 0.0405;

// The zeroth-order modified Bessel function of the first kind, by its power series.
double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

void resamplerInit(Resampler& r, double inputRate, double outputRate) {
    // The pass band ends where the stop band has to begin: at the lower Nyquist frequency less
    // half the transition.
    double cutoff = 0.5 * std::min(inputRate, outputRate) / inputRate - HALF_TRANSITION;
    const double pi = std::acos(-1.0);
    const double centre = RESAMPLER_TAPS / 2.0;
    r.table.assign(static_cast<std::size_t>((RESAMPLER_PHASES + 1) * RESAMPLER_TAPS), 0.0f);
    for (int p = 0; p <= RESAMPLER_PHASES; ++p) {
        double fraction = static_cast<double>(p) / RESAMPLER_PHASES;
        double coefficients[RESAMPLER_TAPS];
        double sum = 0;
        for (int m = 0; m < RESAMPLER_TAPS; ++m) {
            // Distance of history entry m (oldest first) from the output instant, in inputs.
            double u = (RESAMPLER_TAPS - 1 - m) - centre + fraction;
            double x = 2 * cutoff * u;
            double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
            double edge = u / centre;
            double window =
                std::abs(edge) >= 1
                    ? 0.0
                    : besselI0(KAISER_BETA * std::sqrt(1 - edge * edge)) / besselI0(KAISER_BETA);
            coefficients[m] = 2 * cutoff * sinc * window;
            sum += coefficients[m];
        }
        // Every phase passes a constant unchanged, so a steady level never ripples.
        for (int m = 0; m < RESAMPLER_TAPS; ++m)
            r.table[static_cast<std::size_t>(p * RESAMPLER_TAPS + m)] =
                static_cast<float>(coefficients[m] / sum);
    }
    r.history.fill(0.0f);
    r.write = 0;
    r.fraction = 0;
}

float resamplerOutput(const Resampler& r) {
    double position = r.fraction * RESAMPLER_PHASES;
    int phase = std::min(static_cast<int>(position), RESAMPLER_PHASES - 1);
    float mix = static_cast<float>(position - phase);
    const float* a = &r.table[static_cast<std::size_t>(phase * RESAMPLER_TAPS)];
    const float* b = a + RESAMPLER_TAPS;
    const float* x = &r.history[static_cast<std::size_t>(r.write)];
    float sumA = 0, sumB = 0;
    for (int m = 0; m < RESAMPLER_TAPS; ++m) {
        sumA += a[m] * x[m];
        sumB += b[m] * x[m];
    }
    return sumA + mix * (sumB - sumA);
}
