// The volume of the window's sound: a step of its own after the chip, on the device's samples
// only, so that captures keep the chip's own output.
#pragma once

#include <cstddef>

// The gain for a volume of 0..100 %: loudness follows the square of the setting, so that each
// step of the volume keys sounds about as large as the last. Muted or 0 % is silence.
constexpr float volumeGain(int percent, bool mute) {
    if (mute || percent <= 0) return 0.0f;
    float v = static_cast<float>(percent > 100 ? 100 : percent) / 100.0f;
    return v * v;
}

inline void applyVolume(float* samples, std::size_t count, float gain) {
    if (gain == 1.0f) return;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] *= gain;
}
