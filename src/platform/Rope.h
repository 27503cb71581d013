#pragma once
// The fishing line: a chain of points stepped by position (Verlet) in the
// fixed step. The rope is a list of nodes; node 0 runs from `startObject`
// (the rod tip) to node 0's `object` (the float point), node 1 from there to
// node 1's `object`, and so on. A node without an object ends free and
// hangs.
//
// How a node's end couples to its object:
//  - no Rigidbody, or a kinematic one: the end is pinned to the object,
//    which game code moves; a line shorter than the distance is drawn
//    straight.
//  - a dynamic Rigidbody: the line is an inextensible tether. The body
//    moves freely within the node's length of the node's start and is held
//    on that sphere when it would go farther (its outward speed removed),
//    so a float swings and hangs from the rod tip.
// Lengths and link counts may change at any time: a new length is used
// from the next step (the line pays out or shortens in place), a new link
// count rebuilds the points. Regenerate() lays the line out afresh.

#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

namespace rw {

class GameObject;
class PhysicsWorld;

struct RopeNode {
    float fLength = 1.0f;            // m, rest length of this node
    int nNumLinks = 10;              // links (segments) it is made of, at least 1
    GameObject* object = nullptr;    // where the node ends; null: free end
};

class Rope : public Component {
public:
    std::vector<RopeNode> nodes;
    float diameter = 0.005f;         // m, drawn thickness
    MaterialPtr material;            // the line's look
    MaterialPtr sectionMaterial;     // the cut ends' look (same as the line in practice)
    GameObject* startObject = nullptr;  // the rod tip; null: node 0 starts at this object
    bool visible = true;             // drawn at all (tackle hidden while rowing)
    // Drawing. The line is drawn from the first of `guides` (the reel's
    // spool, then the rod's rings) to the rope's start, along the rope and
    // on to `drawnEnd` (what hangs on the hook) when that is set; the
    // points land in a LineRenderer on this object each frame, so every
    // host keeps them as render data.
    std::vector<GameObject*> guides;
    GameObject* drawnEnd = nullptr;
    float minPixelWidth = 1.5f;      // px: a fine line stays visible far out
    // 0..1: how hard something pulls the line. Drawing only: a pulled line
    // is drawn that much closer to straight between its held points,
    // since the simulation does not know the fish's pull.
    float pull = 0.0f;
    int iterations = 10;             // constraint passes per step
    float damping = 0.02f;           // share of point speed lost per step (air drag)
    Vec3 gravity{0, -9.81f, 0};      // m/s²

    // Lays the points out along the nodes again: a node longer than the gap
    // to its object hangs in a V of exactly its length, a shorter one runs
    // straight; speeds start at zero.
    void Regenerate();
    // m/s: how fast the first link's free end moved in the last step.
    float FirstLinkSpeed() const { return firstLinkSpeed_; }

    // World positions for drawing, from the rod tip to the last node's end.
    const std::vector<Vec3>& Points() const { return points_; }
    // The points drawn this frame: guides, rope (its held points where
    // their objects are now), and the end.
    const std::vector<Vec3>& DrawnPoints() const { return drawn_; }
    // Index in Points() where node `i` starts (node i ends where i+1 starts).
    int NodeFirstPoint(int i) const;
    float RestLength() const;        // m, sum of node lengths

    // One step of `dt` s. The physics world calls it after each simulation
    // step (so tethered bodies are held after they moved); without a
    // physics world the rope steps itself in FixedUpdate.
    void Step(float dt);

    void OnShow() override;
    void OnHide() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    friend class PhysicsWorld;
    Vec3 NodeStartPosition() const;
    bool LayoutMatchesNodes() const;
    void HoldBody(int node, Vec3 from);
    float SolveTautLinks(const std::vector<float>& w, const std::vector<float>& rest);

    std::vector<Vec3> points_;
    std::vector<Vec3> drawn_;
    std::vector<Vec3> previous_;
    std::vector<int> firstPoint_;    // per node, plus the end index
    std::vector<int> nodeLinks_;     // link counts the layout was built with
    float firstLinkSpeed_ = 0.0f;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace rw
