#pragma once
// A strip through a list of points, drawn as a ribbon turned towards the
// camera: the fishing line from the rope's nodes, the cast arc. Widths are
// metres; a line thinner than a pixel is still drawn a pixel wide so the
// player can follow a 0.2 mm line out to the float.

#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

namespace rw {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;  // world (or local with useWorldSpace false)
    float startWidth = 0.01f;     // m at the first point
    float endWidth = 0.01f;       // m at the last point
    Color startColor = Color::White();
    Color endColor = Color::White();
    MaterialPtr material;         // null: unlit, colours only
    bool useWorldSpace = true;    // false: points are in the object's local space
    float minPixelWidth = 1.0f;   // px, lower bound of the drawn width
    bool loop = false;            // joins the last point back to the first

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void SetPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
    }
    Vec3 GetPosition(int i) const {
        return (i >= 0 && i < positionCount()) ? positions[static_cast<size_t>(i)] : Vec3{};
    }
    void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }
    void SetWidth(float start, float end) { startWidth = start; endWidth = end; }
    void SetColors(Color start, Color end) { startColor = start; endColor = end; }
};

}  // namespace rw
