#pragma once
// A light in the scene. Fisheries have one directional sun whose intensity
// the weather sets (1.4 on a clear day down to 0.4 in a storm, 2..8 during
// a lightning flash); it shines along its transform's +Z.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Light : public Component {
public:
    enum class Type { Directional, Point };

    Type type = Type::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};  // warm daylight
    float intensity = 1.0f;                // multiplier; 1 is an ordinary sunny day
    float range = 10.0f;                   // m, point lights only
    bool shadows = true;

    // World direction the light travels (directional lights).
    Vec3 direction() const;

    // The first directional light of a scene becomes the render settings'
    // sun unless the scene already named one; a destroyed sun is forgotten.
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace rw
