#pragma once
// Foam, leaves and twigs carried down a river by its current: flat pieces
// on the surface drifting along the channel's centre line (the way the
// surface's ripples run), fastest mid-stream and slow by the banks,
// weaving a little across and bobbing on the water. They drift by the
// angler and come round again from upstream, so the river is never empty
// where it is seen. All of them are one mesh on this object, rewritten as
// they move.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

namespace rw {

class RiverDrift : public Component {
public:
    // The channel: its centre line swings by `meander` m across z with a
    // period of `meanderLength` m along x, starting at `meanderX`.
    float flowSpeed = 0.7f;        // m/s mid-stream, along +x
    float waterLevel = 0.0f;       // m, world height of the surface
    float centreZ = 0.0f;          // m, z of the centre line where the swing starts
    float meander = 0.0f;          // m
    float meanderLength = 160.0f;  // m
    float meanderX = 0.0f;         // m
    float halfWidth = 20.0f;       // m from the centre line to a bank
    // Where the pieces drift: `reach` m up and down stream of x = `aroundX`.
    float aroundX = 0.0f;
    float reach = 60.0f;
    int pieces = 160;
    uint32_t seed = 1;

    void Start() override;
    void Update() override;

    // World position of each piece, in the order they were laid out.
    std::vector<Vec3> Positions() const;
    // z of the centre line at x.
    float CentreAt(float x) const;

private:
    enum class Kind { Foam, Leaf, Twig };
    struct Piece {
        Kind kind;
        float x;        // m along the river
        float across;   // -1 .. 1 of the half width
        float weave;    // phase of its drift across
        float turn;     // deg about the vertical
        float spin;     // deg/s
        uint32_t first; // its first vertex in the mesh
        uint32_t count; // its vertices
    };
    std::vector<Piece> pieces_;
    std::vector<Vec3> shape_;  // every piece's outline about its centre, flat
    MeshPtr mesh_;
    float time_ = 0.0f;

    Vec3 Where(const Piece& p) const;
    void Rewrite();
};

}  // namespace rw
