#pragma once
// A sound as data: mono float samples at a sample rate. Clips are shared
// and never change once made, so sources and the mixer hold them by
// shared pointer to const.

#include <memory>
#include <string>
#include <vector>

namespace rw {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;      // Hz
    std::vector<float> samples;  // mono, within [-1, 1]

    // s; 0 for an empty clip or a bad rate.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    // Linear interpolation between samples; 0 outside the clip.
    float SampleAt(double seconds) const;
    float Peak() const;  // largest absolute sample
    float Rms() const;   // root mean square over the whole clip
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace rw
