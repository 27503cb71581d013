#pragma once
// A short notice that fades away and removes itself (the fish-lost and
// line-broken notices of the fishing screen).

#include "platform/Component.h"

namespace rw {

class NoticeTimer : public Component {
public:
    float seconds = 3.0f;      // s shown before the fade
    float fadeSeconds = 0.5f;  // s of fading out, then the notice is gone

    void Start() override;
};

}  // namespace rw
