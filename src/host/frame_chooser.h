// Which retraces the window presents. The machine's time follows the wall clock at 70.086 Hz in
// every mode; what changes is which of its pictures reach the display. `exact` presents every
// retrace (right for a 70 Hz or variable-refresh display). `vsync` presents only the picture each
// display refresh shows: the newest one whose retrace has started by then, so that on a 60 Hz
// display the frames that cannot be shown are spread evenly (one in seven, never two in a row)
// rather than lost wherever the two clocks happen to meet. No SDL here: it is tested alone.
#pragma once

#include <cstdint>

#include "host/window_settings.h"

// `auto` as the display makes it: exact where its refresh rate is 70 Hz or unknown (0), else
// vsync. The others stand as asked.
Presentation resolvePresentation(Presentation asked, int refreshHz);

// The display's refreshes in machine time: one at `phaseUs`, then every `periodUs`.
struct RefreshClock {
    double periodUs = 0;
    double phaseUs = 0;
};

// The refresh clock of a display of `refreshHz` (60 Hz where it is unknown), its phase at 0.
RefreshClock refreshClockOf(int refreshHz);
// The frame a display refresh at machine time `refreshUs` shows, retraces starting every
// `retracePeriodUs` from 0: the newest retrace started at or before it, never a later one.
std::uint64_t chooseFrame(double refreshUs, double retracePeriodUs);
// Whether the picture of retrace k is the one some refresh shows: the first refresh at or after
// its start comes before the next retrace.
bool retraceShown(const RefreshClock& clock, std::uint64_t k, double retracePeriodUs);
