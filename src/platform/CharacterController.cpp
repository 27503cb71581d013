/*
 * Moves an upright capsule through the Bullet world by sweeping its shape instead of applying
 * forces. Move first pushes it out of overlaps, then tries the delta as a step up, a sideways
 * slide, a rise and a drop, and repeats that without the step if it led onto a steep face. Then it
 * writes the object's position, the stored state and the physics record, and last of all reports
 * the hits to the object's components. SimpleMove turns a speed into such a delta with its own
 * fall speed added.
 */
#include "platform/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/PhysicsImpl.h"
#include "platform/World.h"

namespace rw {

namespace {

// Each pass deals with one surface; travel still left after the fourth is dropped.
constexpr int kSlideIterations = 4;
constexpr float kGravity = 9.81f;

struct SweepHit {
    float fraction = 1.0f;
    Vec3 normal;
    Vec3 point;
    PhysicsColliderRecord* rec = nullptr;
};

// Closest solid surface in the way, skipping the capsule itself and
// surfaces it is already leaving (so a capsule resting on the ground can
// walk off it).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self_, const PhysicsWorld::Impl& impl_)
        : ClosestConvexResultCallback(from, to), self(self_), impl(impl_), dir((to - from).normalized()) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupBody;
    }
    const btCollisionObject* self;
    const PhysicsWorld::Impl& impl;
    btVector3 dir;
    PhysicsColliderRecord* rec = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the current closest fraction leaves the search limit as it was, so this hit
        // counts as not found. For a level sweep, a floor with normal (0, 1, 0) gives a dot of 0
        // and is passed over, while a wall met head on gives -1 and is kept.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        PhysicsColliderRecord* found = impl.RecordOf(r.m_hitCollisionObject, idx);
        if (!found) return m_closestHitFraction;
        rec = found;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Deepest penetration of the capsule, as a push out of it.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    explicit PenetrationCallback(const btCollisionObject* self_) : self(self_) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupBody;
    }
    const btCollisionObject* self;
    btVector3 push{0, 0, 0};
    float depth = 0.0f;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet gives overlap as a negative distance, so d is above zero only inside something.
        // With depth starting at 0, touching or separate contacts never set a push.
        float d = -cp.getDistance();
        if (d <= depth) return 0;
        depth = d;
        // The normal points from body 1 towards body 0.
        push = (w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * d;
        return 0;
    }
};

// The solid ground straight below a point, skipping the capsule itself.
struct GroundRayCallback : btCollisionWorld::ClosestRayResultCallback {
    GroundRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self_)
        : ClosestRayResultCallback(from, to), self(self_) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupBody;
    }
    const btCollisionObject* self;
    int part = 0;  // child shape of a compound body
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : 0;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

uint32_t CharacterController::Move(Vec3 delta) {
    // An early return leaves isGrounded, velocity and the other stored results as the last
    // completed Move set them.
    if (!registered() || !isActiveAndEnabled() || !physics_) return CollisionNone;
    PhysicsWorld::Impl& impl = *physics_->impl_;
    impl.Sync();
    PhysicsColliderRecord* rec = record_;
    if (!rec || !rec->object || !rec->shape) return CollisionNone;
    auto* shape = static_cast<btConvexShape*>(rec->shape.get());
    btCollisionObject* self = rec->object.get();
    btCollisionWorld& cw = *impl.world;

    std::vector<ControllerHit> hits;
    uint32_t flags = CollisionNone;
    // At 45 degrees this is about 0.707: a face whose normal has a y of at least that can be
    // walked on, a steeper one acts as a wall.
    const float cosLimit = std::cos(mathf::Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const float skin = std::max(0.001f, skinWidth);
    const Vec3 up = Vec3::Up();

    auto sweep = [&](Vec3 from, Vec3 to, SweepHit& out) {
        // A sweep under 1e-6 m has no usable direction for SweepCallback to normalise. False means
        // the way is clear, so callers then go the full distance.
        if ((to - from).SqrMagnitude() < 1e-12f) return false;
        btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
        SweepCallback cb(a.getOrigin(), b.getOrigin(), self, impl);
        cw.convexSweepTest(shape, a, b, cb, 0.0f);
        if (!cb.hasHit() || !cb.rec) return false;
        out.fraction = cb.m_closestHitFraction;
        out.normal = FromBt(cb.m_hitNormalWorld).Normalized();
        out.point = FromBt(cb.m_hitPointWorld);
        out.rec = cb.rec;
        return true;
    };
    auto addHit = [&](const SweepHit& h, Vec3 dir, float left) {
        ControllerHit c;
        c.controller = this;
        c.collider = h.rec->collider;
        c.gameObject = &h.rec->collider->gameObject();
        c.rigidbody = h.rec->collider->attachedRigidbody();
        c.point = h.point;
        c.normal = h.normal;
        c.moveDirection = dir;
        c.moveLength = left;
        hits.push_back(c);
    };
    auto placeSelf = [&](Vec3 centre) {
        btTransform t(btQuaternion::getIdentity(), ToBt(centre));
        self->setWorldTransform(t);
        cw.updateSingleAabb(self);
    };

    const Vec3 footStart = transform().position();
    const Vec3 start = FromBt(rec->placed.getOrigin());
    Vec3 pos = start;

    // Out of anything it was put into (a teleport, a body that moved in).
    for (int i = 0; i < 4; ++i) {
        placeSelf(pos);
        PenetrationCallback pc(self);
        cw.contactTest(self, pc);
        if (pc.depth <= 1e-4f) break;
        // Slightly more than the full depth, so the next pass starts clear: 0.1 m of overlap gives
        // a push of 0.101 m. One pass solves only the deepest contact, so a corner can take
        // several.
        pos += FromBt(pc.push) * 1.01f;
    }

    const Vec3 horiz{delta.x, 0.0f, delta.z};
    const float vert = delta.y;
    const bool moving = horiz.SqrMagnitude() > 1e-12f;
    const bool wasGrounded = grounded_;

    // One attempt at the whole move; the step-up is dropped when it would
    // only have carried the capsule up a face too steep to walk.
    auto attempt = [&](bool allowStep, Vec3& p, uint32_t& fl, bool& steepLanding) {
        steepLanding = false;
        float stepped = 0.0f;
        SweepHit h;
        if (allowStep && moving && stepOffset > 0.0f) {
            float upDist = stepOffset;
            // With a step of 0.3 m, a ceiling hit at fraction 0.5 and a skin of 0.02 m, it rises
            // 0.13 m; the drop further down takes this height back.
            stepped = sweep(p, p + up * upDist, h) ? std::max(0.0f, h.fraction * upDist - skin) : upDist;
            p += up * stepped;
        }
        Vec3 remaining = horiz;
        for (int it = 0; it < kSlideIterations && remaining.SqrMagnitude() > 1e-12f; ++it) {
            float len = remaining.Magnitude();
            Vec3 dir = remaining / len;
            if (!sweep(p, p + remaining, h)) {
                p += remaining;
                break;
            }
            // Stops one skin short: 1 m blocked at fraction 0.5 with a skin of 0.02 m travels 0.48
            // m and leaves 0.52 m to slide.
            float travel = std::max(0.0f, h.fraction * len - skin);
            p += dir * travel;
            addHit(h, dir, len - travel);
            Vec3 rest = dir * (len - travel);
            if (h.normal.y >= cosLimit) {
                fl |= CollisionBelow;
                rest = Vec3::ProjectOnPlane(rest, h.normal);
            } else {
                fl |= CollisionSides;
                // Flattening the normal keeps a steep face from turning sideways travel into
                // climbing. A normal with no horizontal part gives no wall to follow, so the slide
                // ends.
                Vec3 wall = Vec3{h.normal.x, 0.0f, h.normal.z}.Normalized();
                rest = wall == Vec3{} ? Vec3{} : Vec3::ProjectOnPlane(rest, wall);
            }
            remaining = rest;
        }
        if (vert > 0.0f) {
            if (sweep(p, p + up * vert, h)) {
                p += up * std::max(0.0f, h.fraction * vert - skin);
                fl |= CollisionAbove;
                addHit(h, up, vert * (1.0f - h.fraction));
            } else {
                p += up * vert;
            }
        }
        // Down again: the step, the fall, and on the ground a little more so
        // walking down a slope keeps the feet on it.
        float need = stepped + std::max(0.0f, -vert);
        // Extra reach only for a capsule that was grounded and is not rising, so a jump is not
        // pulled back. With stepped 0.3, vert -0.1 and stepOffset 0.3, need is 0.4 and the sweep
        // covers 0.7 m.
        float snap = (wasGrounded && vert <= 0.0f) ? std::max(stepOffset, 0.05f) : 0.0f;
        float total = need + snap;
        if (total > 1e-6f) {
            if (sweep(p, p - up * total, h)) {
                float travel = std::max(0.0f, h.fraction * total - skin);
                bool walkable = h.normal.y >= cosLimit;
                // Any surface within need stops the drop, but the extra reach is used only to land
                // on walkable ground. Otherwise the capsule goes down by need alone.
                if (travel <= need + 1e-5f || walkable) {
                    p -= up * travel;
                    if (h.normal.y > 0.0f) fl |= CollisionBelow;
                    if (!walkable && stepped > 0.0f) steepLanding = true;
                    addHit(h, -up, total - travel);
                } else {
                    p -= up * need;
                }
            } else {
                p -= up * need;
            }
        }
    };

    Vec3 p = pos;
    bool steep = false;
    attempt(true, p, flags, steep);
    // The first try worked on a copy, so starting again from pos with flags and hits emptied
    // leaves no trace of it.
    if (steep && p.y > pos.y + 1e-4f) {
        p = pos;
        flags = CollisionNone;
        hits.clear();
        attempt(false, p, flags, steep);
    }

    Vec3 moved = p - start;
    // On a slope the round bottom rests on the ground uphill of its centre
    // and hangs above the ground under it: the feet go down to that ground
    // (the capsule stays where it rests), so they follow slopes and steps.
    float gap = 0.0f;
    if ((flags & CollisionBelow) != 0) {
        const btVector3 from = ToBt(p), to = ToBt(p - up * (height * 0.5f + radius + skin));
        GroundRayCallback ray(from, to, self);
        cw.rayTest(from, to, ray);
        if (ray.hasHit()) {
            const float bottom = p.y - height * 0.5f;
            const float g = bottom - FromBt(ray.m_hitPointWorld).y;
            // On a 45 degree slope with radius 0.5 the gap is about 0.5 / 0.707 - 0.5 = 0.207 m,
            // skin aside. Ground further down than the radius, as past a ledge, leaves the gap at
            // 0.
            if (g > 0.0f && g <= radius) gap = g;
            // What it stands on is what is under its feet, not the slope the
            // round bottom leans on: at a shore that is the water.
            if (PhysicsColliderRecord* under = impl.RecordOf(ray.m_collisionObject, ray.part)) {
                // The drop is the one that adds its hit with direction -up; sideways and upward
                // hits keep their own colliders. If only the slide touched ground, there is no
                // such hit and nothing is replaced.
                auto it = std::find_if(hits.rbegin(), hits.rend(), [&](const ControllerHit& h) { return h.moveDirection == -up; });
                if (it != hits.rend()) {
                    it->collider = under->collider;
                    it->gameObject = &under->collider->gameObject();
                    it->rigidbody = under->collider->attachedRigidbody();
                    it->point = FromBt(ray.m_hitPointWorld);
                    it->normal = FromBt(ray.m_hitNormalWorld).Normalized();
                }
            }
        }
    }
    const Vec3 centreOffset = transform().TransformPoint(center) - footStart;  // the capsule's place on the object
    (void)moved;
    footGap_ = gap;
    // Taking off the offset turns the capsule's centre back into the object's position. The gap
    // lowers only the object, so the capsule itself stays at p.
    transform().SetPosition(p - centreOffset - Vec3{0.0f, gap, 0.0f});
    placeSelf(p);
    rec->placed = self->getWorldTransform();
    float dt = world().time().deltaTime;
    // Measured from start, so a push out of an overlap counts too; a frame of zero length gives
    // zero.
    velocity_ = dt > 0.0f ? (p - start) / dt : Vec3{};
    grounded_ = (flags & CollisionBelow) != 0;
    flags_ = flags;

    for (const ControllerHit& h : hits) {
        if (!h.collider->registered()) continue;
        // Copied because a callback may add components to the object, which would upset a walk
        // over the live list.
        std::vector<Component*> comps;
        for (auto& c : gameObject().components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (!c->destroyed() && c->isActiveAndEnabled()) c->OnControllerHit(h);
    }
    return flags;
}

bool CharacterController::SimpleMove(Vec3 speed) {
    float dt = world().time().deltaTime;
    // On the ground a steady 0.5 m/s presses down so that the drop finds the floor again; at dt
    // 0.02 that is 0.01 m. In the air the speed builds up: from 0 it becomes 0.196, then 0.392
    // m/s.
    fallSpeed_ = grounded_ ? 0.5f : fallSpeed_ + kGravity * dt;
    Move(Vec3{speed.x * dt, -fallSpeed_ * dt, speed.z * dt});
    if (grounded_) fallSpeed_ = 0.0f;
    return grounded_;
}

}  // namespace rw
