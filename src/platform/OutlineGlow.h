#pragma once
// The glow drawn around highlighted tackle on the main camera while the
// player drags an item onto it: green where it fits, yellow elsewhere.
// Sits on the camera object; the glow shows while this component is
// enabled. Objects glow with all their child renderers; renderers with
// `outline` set glow too.

#include <algorithm>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class GameObject;

class OutlineGlow : public Component {
public:
    Color color = Color::Green();
    float width = 3.0f;                  // px of glow around the silhouette
    std::vector<GameObject*> objects;    // destroyed objects are skipped (and dropped)

    void Add(GameObject& o) {
        if (std::find(objects.begin(), objects.end(), &o) == objects.end()) objects.push_back(&o);
    }
    void Remove(GameObject& o) { objects.erase(std::remove(objects.begin(), objects.end(), &o), objects.end()); }
    void Clear() { objects.clear(); }
};

}  // namespace rw
