#pragma once
// The snag trigger on the float point: the shore far out catches the line.

#include "platform/Component.h"

namespace rw {

class FishingScript;

class FloatPointCollision : public Component {
public:
    FishingScript* fishing = nullptr;  // looked up at start and whenever missing

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace rw
