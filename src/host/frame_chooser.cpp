/*
 * Stateless arithmetic on machine time in microseconds: retraceShown finds the first refresh at or
 * after a retrace starts and lets chooseFrame say which retrace that refresh shows.
 */
#include "host/frame_chooser.h"

#include <cmath>

namespace {

constexpr int EXACT_RATE_HZ = 70;  // the game's own rate, as SDL rounds 70.086 Hz
constexpr int UNKNOWN_RATE_HZ = 60;

}  // namespace

Presentation resolvePresentation(Presentation asked, int refreshHz) {
    if (asked != Presentation::AUTO) return asked;
    return refreshHz == 0 || refreshHz == EXACT_RATE_HZ ? Presentation::EXACT : Presentation::VSYNC;
}

RefreshClock refreshClockOf(int refreshHz) {
    return {1e6 / (refreshHz > 0 ? refreshHz : UNKNOWN_RATE_HZ), 0.0};
}

std::uint64_t chooseFrame(double refreshUs, double retracePeriodUs) {
    if (refreshUs <= 0) return 0;
    return static_cast<std::uint64_t>(std::floor(refreshUs / retracePeriodUs));
}

// At 60 Hz with retraces every 14,268 us, retrace 6 starts at about 85,609; the next refresh is at
// 100,000, when retrace 7 has begun, so 6 is not shown.
bool retraceShown(const RefreshClock& clock, std::uint64_t k, double retracePeriodUs) {
    double start = static_cast<double>(k) * retracePeriodUs;
    double next = std::ceil((start - clock.phaseUs) / clock.periodUs);
    double refresh = clock.phaseUs + next * clock.periodUs;
    return chooseFrame(refresh, retracePeriodUs) == k;
}
