/*
 * Reads a clip's samples: an interpolated value at a time, and two loudness measures over the
 * whole clip.
 */
#include "platform/AudioClip.h"

#include <cmath>

namespace rw {

float AudioClip::SampleAt(double seconds) const {
    if (samples.empty() || sampleRate <= 0 || seconds < 0.0) return 0.0f;
    const double pos = seconds * sampleRate;
    const size_t i = static_cast<size_t>(pos);
    if (i >= samples.size()) return 0.0f;
    const float a = samples[i];
    // Past the last sample the curve runs to 0: samples {0.2, 0.8} at 2 Hz give 0.4 at 0.75 s.
    const float b = i + 1 < samples.size() ? samples[i + 1] : 0.0f;
    const float f = static_cast<float>(pos - static_cast<double>(i));
    return a + (b - a) * f;
}

float AudioClip::Peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

float AudioClip::Rms() const {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace rw
