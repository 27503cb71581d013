/*
 * Keeps a Bullet world in step with the game's colliders, bodies and ropes. Adding a component
 * only makes a record. Sync later turns the records into Bullet shapes and objects, and copies
 * changed settings and Transforms into them. A fixed step runs Sync, the simulation, the copy back
 * to the Transforms, the ropes and last the contact reports, whose handlers may change the world
 * again. Ray queries also run Sync first, so they see the components as they stand at the call.
 * Records, components and Bullet objects refer to each other by raw pointers, so each removal must
 * clear them all.
 */
#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/PhysicsImpl.h"

namespace rw {

namespace {

// Contacts farther apart than this are the solver's look-ahead, not touch.
constexpr float kTouchDistance = 0.005f;
// Longer rays are cut to this, so an infinite maxDistance still gives a finite end point.
constexpr float kMaxRayDistance = 100000.0f;

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Exact comparison without a tolerance: the smallest change counts as a move, while an untouched
// Transform gives the same numbers again and costs nothing.
bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Gives the report to every enabled component of the collider's object and,
// when its body sits on another object, of the body's object too.
template <class F>
void Deliver(Collider& self, F&& fn) {
    GameObject* objs[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objs[0]) objs[1] = &rb->gameObject();
    for (GameObject* o : objs) {
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        // The handlers run on a copy of the list, because one that adds a component may reallocate
        // the original. Each component's state is checked just before its own call, so one
        // switched off by an earlier handler is skipped.
        std::vector<Component*> comps;
        comps.reserve(o->components().size());
        for (auto& c : o->components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (!c->destroyed() && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

// The capsule test comes first, so a controller stays in the character group even with isTrigger
// set; KeyOf follows the same rule. Build asks this only for colliders with an object of their
// own, since compound children go by the body's group.
int GroupOf(const Collider& c) {
    if (c.kind() == Collider::Kind::Capsule) return kGroupCharacter;
    if (c.isTrigger) return kGroupTrigger;
    return kGroupStatic;
}

// Bullet pairs two objects only when each one's mask holds the other's group. The static mask
// lists triggers but the trigger mask lacks static, so those two do not meet until Build adds
// static to the mask of a trigger attached to a body.
int MaskOf(int group) {
    switch (group) {
        // The capsule finds the static world by its own sweeps; touching it
        // in the simulation as well would only cost narrowphase work.
        case kGroupStatic: return kGroupBody | kGroupTrigger | kGroupQuery;
        case kGroupBody: return kGroupStatic | kGroupBody | kGroupTrigger | kGroupCharacter | kGroupQuery;
        case kGroupTrigger: return kGroupBody | kGroupCharacter | kGroupTrigger | kGroupQuery;
        case kGroupCharacter: return kGroupBody | kGroupTrigger | kGroupQuery;
        default: return 0;
    }
}

// ---- Impl -------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // The world keeps raw pointers to the four parts made before it. They are declared ahead of it
    // in Impl, so they are also destroyed after it.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(ToBt(o.gravity_));
}

PhysicsWorld::Impl::~Impl() {
    // Components may outlive this world: cut them loose so their OnHide
    // finds nothing to remove.
    for (auto& r : colliders) {
        // A compound child has no object of its own; it leaves the world with its body below.
        if (r->object) world->removeCollisionObject(r->object.get());
        r->collider->registered_ = false;
        r->collider->physics_ = nullptr;
        r->collider->record_ = nullptr;
        r->collider->attachedBody_ = nullptr;
    }
    for (auto& b : bodies) {
        world->removeRigidBody(b->body.get());
        b->rb->registered_ = false;
        b->rb->physics_ = nullptr;
        b->rb->record_ = nullptr;
    }
    for (Rope* r : ropes) r->physics_ = nullptr;
    // Everything is out of the Bullet world by now. Bodies go before colliders because their
    // compounds point at shapes the collider records own.
    bodies.clear();
    colliders.clear();
}

// Searches from the collider's own object up to the root, so the nearest body wins. A body not
// registered with this world is passed over and the search goes on above it.
Rigidbody* PhysicsWorld::Impl::FindBody(Collider& c) const {
    for (Transform* t = &c.gameObject().transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->registered_ && rb->physics_ == &owner)
                return rb;
    return nullptr;
}

// Only boxes and spheres can belong to a body; KeyOf relies on this when it casts an attached
// collider that is not a box to a sphere. Nothing is rebuilt here: the new body changes the
// collider's key, and SyncOne acts on that.
void PhysicsWorld::Impl::RefreshAttachments() {
    for (auto& r : colliders) {
        Collider& c = *r->collider;
        bool canAttach = c.kind() == Collider::Kind::Box || c.kind() == Collider::Kind::Sphere;
        r->attached = canAttach ? FindBody(c) : nullptr;
        c.attachedBody_ = r->attached;
    }
    structureDirty = false;
}

btTransform PhysicsWorld::Impl::ColliderWorld(const Collider& c) const {
    const Transform& t = c.gameObject().transform();
    switch (c.kind()) {
        case Collider::Kind::Box:
            return MakeBtTransform(t.TransformPoint(static_cast<const BoxCollider&>(c).center), t.rotation());
        case Collider::Kind::Sphere:
            return MakeBtTransform(t.TransformPoint(static_cast<const SphereCollider&>(c).center), t.rotation());
        case Collider::Kind::Capsule: {
            const auto& cc = static_cast<const CharacterController&>(c);
            // The capsule stays upright whatever the object's rotation, and is lifted by the foot
            // gap.
            return MakeBtTransform(t.TransformPoint(cc.center) + Vec3{0.0f, cc.footGap(), 0.0f}, Quat::Identity());
        }
        case Collider::Kind::Terrain: {
            const auto& td = static_cast<const TerrainCollider&>(c).terrainData;
            if (!td || !td->valid()) return btTransform::getIdentity();
            // The heightfield shape is centred on its grid and on the middle
            // of its height range.
            Vec3 mid = td->origin + Vec3{td->sizeX * 0.5f, (td->MinHeight() + td->MaxHeight()) * 0.5f, td->sizeZ * 0.5f};
            // With an origin at y = 1 and heights from 2 to 10, the centre lies at y = 1 + (2 +
            // 10) * 0.5 = 7. The object's own Transform plays no part.
            return MakeBtTransform(mid, Quat::Identity());
        }
    }
    return btTransform::getIdentity();
}

// Gathers what the shape depends on. The world position of a standalone collider is left out on
// purpose, so plain movement goes through PlaceStandalone and does not cost a new shape.
ColliderShapeKey PhysicsWorld::Impl::KeyOf(const PhysicsColliderRecord& rec) const {
    const Collider& c = *rec.collider;
    ColliderShapeKey k;
    k.kind = c.kind();
    k.trigger = c.isTrigger && c.kind() != Collider::Kind::Capsule;
    const Transform& t = c.gameObject().transform();
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            k.a = b.center;
            k.b = b.size;
            k.scale = t.lossyScale();
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            k.a = s.center;
            k.r = s.radius;
            k.scale = t.lossyScale();
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cc = static_cast<const CharacterController&>(c);
            k.r = cc.radius;
            k.h = cc.height;
            break;
        }
        case Collider::Kind::Terrain: {
            const auto& td = static_cast<const TerrainCollider&>(c).terrainData;
            // The data's address, origin, extents, resolution and height count take part. A change
            // to height values alone leaves the key equal and the shape as built.
            k.terrain = td.get();
            if (td) {
                k.a = td->origin;
                k.b = {td->sizeX, td->sizeZ, static_cast<float>(td->heights.size())};
                k.scale = {static_cast<float>(td->resolutionX), static_cast<float>(td->resolutionZ), 0};
            }
            break;
        }
    }
    if (rec.attached) {
        // Set for triggers too: their collision mask and the body they ignore depend on it, so a
        // change of body must rebuild them.
        k.body = rec.attached->record_;
        if (!k.trigger) {
            // Place in the body's own (unscaled) frame from local values only:
            // going through world positions would differ by rounding every
            // step as the body moves, and rebuild the shape each time.
            const Transform* body = &rec.attached->gameObject().transform();
            Vec3 center = c.kind() == Collider::Kind::Box ? static_cast<const BoxCollider&>(c).center
                                                          : static_cast<const SphereCollider&>(c).center;
            // Climbs from the collider to the body, applying each parent's scale on the way. For a
            // centre (1, 0, 0) on an unscaled, unrotated child at (0, 1, 0) of a body scaled by 2,
            // p goes from (1, 0, 0) to (1, 1, 0) and then (2, 2, 0). A collider on the body's own
            // object skips the loop and gets only its local scale.
            Vec3 p = Vec3::Scale(t.localScale, center);
            Quat q = Quat::Identity();
            for (const Transform* o = &t; o != body && o->parent(); o = o->parent()) {
                p = o->localRotation * p + o->localPosition;
                q = o->localRotation * q;
                p = Vec3::Scale(o->parent()->localScale, p);
            }
            k.localPos = p;
            k.localRot = q.Normalized();
        }
    }
    return k;
}

// Makes the shape afresh from the current key. The result ends up either as a child of a body's
// compound or in a collision object of its own, never both.
void PhysicsWorld::Impl::Build(PhysicsColliderRecord& rec) {
    Detach(rec);
    rec.key = KeyOf(rec);
    // Set before the terrain case can return early, so terrain with missing data logs its error
    // once and is tried again only when its key changes, not on every sync.
    rec.built = true;
    Collider& c = *rec.collider;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            // Size (2, 1, 4) under scale (1, -1, 0.5) gives half extents (1, 0.5, 1). Abs handles
            // mirrored scales, and the floor below keeps a flat box from having zero thickness.
            Vec3 he = Abs(Vec3::Scale(static_cast<BoxCollider&>(c).size, rec.key.scale)) * 0.5f;
            he = {std::max(he.x, 1e-3f), std::max(he.y, 1e-3f), std::max(he.z, 1e-3f)};
            // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards it stays at
            // 0.04.
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // The margin sits inside the box; small tackle boxes need a small one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
            rec.shape = std::move(box);
            break;
        }
        case Collider::Kind::Sphere: {
            // A Bullet sphere cannot be squashed, so the largest axis decides: radius 0.5 under
            // scale (1, -3, 2) becomes 1.5.
            float r = std::max(1e-3f, static_cast<SphereCollider&>(c).radius * MaxAbs(rec.key.scale));
            rec.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Kind::Capsule: {
            auto& cc = static_cast<CharacterController&>(c);
            float r = std::max(0.01f, cc.radius);
            // Bullet's capsule height excludes the two round caps: height 1.8 with radius 0.3
            // leaves 1.2. A controller shorter than its two caps becomes a sphere.
            rec.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, cc.height - 2.0f * r));
            break;
        }
        case Collider::Kind::Terrain: {
            auto& tc = static_cast<TerrainCollider&>(c);
            if (!tc.terrainData || !tc.terrainData->valid()) {
                c.world().log().Error("TerrainCollider on '" + c.gameObject().name +
                                    "': terrain data missing or its heights do not match its resolution; it blocks nothing");
                return;
            }
            // Holding the pointer here keeps the heights alive for the shape even if the component
            // is given other terrain data before the next sync.
            rec.terrain = tc.terrainData;
            const TerrainData& td = *rec.terrain;
            auto hf = std::make_unique<btHeightfieldTerrainShape>(td.resolutionX, td.resolutionZ, td.heights.data(),
                                                                  td.MinHeight(), td.MaxHeight(), 1, false);
            // The grid is built with one unit between samples and stretched to the cell size;
            // heights keep their values. The 1 passed above makes y the up axis.
            hf->setLocalScaling(btVector3(td.cellSizeX(), 1.0f, td.cellSizeZ()));
            rec.shape = std::move(hf);
            break;
        }
    }

    // A trigger never joins the compound, even when attached to a body, because as a child it
    // would become solid.
    PhysicsBodyRecord* body = rec.key.trigger ? nullptr : rec.key.body;
    if (body) {
        rec.body = body;
        body->children.push_back(&rec);
        // The compound is only marked here. Sync rebuilds it after all colliders are handled, so
        // several new colliders on one body share one rebuild.
        body->shapeDirty = true;
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(rec.shape.get());
    // RecordOf reads these two to get from a Bullet object back to its collider, so both must be
    // set before the object can be hit.
    obj->setUserPointer(&rec);
    obj->setUserIndex(kOwnerCollider);
    int group = GroupOf(c);
    int mask = MaskOf(group);
    if (group == kGroupTrigger) {
        // Kinematic without contact response: overlaps yield contacts for Report, but nothing is
        // pushed. Bullet skips pairs in which both objects sleep, so the trigger is kept awake to
        // notice sleeping bodies as well.
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj->setActivationState(DISABLE_DEACTIVATION);
        // A trigger riding on a body also sees the static world (shore), and
        // never its own body, which it always overlaps.
        if (rec.attached) {
            mask |= kGroupStatic;
            // The body remembered here must not go before this object does; Remove for a body
            // therefore drops the objects of its attached triggers too.
            obj->setIgnoreCollisionCheck(rec.attached->record_->body.get(), true);
        }
    } else if (group == kGroupCharacter) {
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // As the simulation files static bodies: pairs with sleeping bodies
        // then cost nothing until something wakes.
        obj->setActivationState(ISLAND_SLEEPING);
    }
    // Placed before joining the world, which works out the object's bounding box from this
    // transform as it is added.
    rec.placed = ColliderWorld(c);
    obj->setWorldTransform(rec.placed);
    rec.object = std::move(obj);
    world->addCollisionObject(rec.object.get(), group, mask);
}

// Takes the collider out of Bullet but leaves it registered, so Build can start over from here. It
// does nothing on a record that was never built.
void PhysicsWorld::Impl::Detach(PhysicsColliderRecord& rec) {
    if (rec.object) {
        world->removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    if (rec.body) {
        PhysicsBodyRecord* b = rec.body;
        std::erase(b->children, &rec);
        rec.body = nullptr;
        // The compound points at this shape: rebuild it before the shape goes.
        RebuildBodyShape(*b);
    }
    rec.shape.reset();
    // Released after the shape, which reads its heights.
    rec.terrain.reset();
}

void PhysicsWorld::Impl::AddBodyToWorld(PhysicsBodyRecord& b) {
    // A body without solid colliders still falls and moves, but with an empty mask its placeholder
    // sphere touches nothing and no ray finds it.
    int mask = b.children.empty() ? 0 : MaskOf(kGroupBody);
    world->addRigidBody(b.body.get(), kGroupBody, mask);
}

void PhysicsWorld::Impl::RebuildBodyShape(PhysicsBodyRecord& b) {
    // Children go in exactly in the order of b.children, because RecordOf uses Bullet's child
    // index to look up that list.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (PhysicsColliderRecord* ch : b.children)
        compound->addChildShape(MakeBtTransform(ch->key.localPos, ch->key.localRot), ch->shape.get());
    // Taking the body out of the world also discards its cached contacts, whose child indexes
    // refer to the old order. Adding it back at the end picks the mask anew, which changes when
    // the first collider arrives or the last one leaves.
    world->removeRigidBody(b.body.get());
    if (b.children.empty())
        b.body->setCollisionShape(b.placeholder.get());
    else
        b.body->setCollisionShape(compound.get());
    // The old compound is freed here, once the body no longer points at it.
    b.compound = std::move(compound);
    b.shapeDirty = false;
    // Comes after the new shape, from which the inertia is computed, and before the body is added,
    // since the world files it by its flags.
    ApplyBodyProps(b, true);
    AddBodyToWorld(b);
}

void PhysicsWorld::Impl::ApplyBodyProps(PhysicsBodyRecord& b, bool force) {
    Rigidbody& rb = *b.rb;
    // Bullet takes zero mass to mean a body that cannot move, hence the floor. The limited value
    // is also the one remembered, so a mass of 0 does not look changed on every sync.
    float mass = std::max(rb.mass, 1e-4f);
    bool changed = force || !b.propsApplied || rb.isKinematic != b.kinematic || mass != b.mass ||
                   rb.useGravity != b.useGravity || rb.drag != b.drag || rb.angularDrag != b.angularDrag ||
                   rb.constraints != b.constraints;
    if (!changed) return;
    btRigidBody& body = *b.body;
    bool switched = b.propsApplied && rb.isKinematic != b.kinematic;
    if (rb.isKinematic) {
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        // Bullet's ordinary activate() cannot lift DISABLE_DEACTIVATION, so a body that was
        // kinematic has to be forced back to the normal state or it would never sleep again.
        if (switched || body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    if (switched) {
        // Released or taken over: start from rest either way.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    body.updateInertiaTensor();
    // Without this flag Bullet would overwrite the body's own gravity with the world's whenever
    // the body is added, and useGravity = false would be lost.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity && !rb.isKinematic ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
    // Bullet multiplies velocity by (1 - damping) to the power dt, so this form gives a decay of
    // exp(-drag * dt) for any step length. Drag 2 leaves about 37% of the speed after half a
    // second; negative drag counts as none.
    body.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
    uint32_t k = rb.constraints;
    // A factor of 0 cancels all motion along or about that axis, and 1 leaves it free.
    body.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));

    bool wasApplied = b.propsApplied;
    b.kinematic = rb.isKinematic;
    b.mass = mass;
    b.useGravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.constraints = rb.constraints;
    b.propsApplied = true;
    // Callers that pass force, RebuildBodyShape and Add, put the body into the world themselves
    // afterwards. Doing it here as well would add it twice.
    if (switched && wasApplied && !force) {
        // The world files kinematic and dynamic bodies apart.
        world->removeRigidBody(&body);
        AddBodyToWorld(b);
    }
}

void PhysicsWorld::Impl::PlaceStandalone(PhysicsColliderRecord& rec, bool force) {
    // Compound children have no object and move with their body. Terrain takes its place from its
    // data, and a changed origin or size already rebuilds it through the key.
    if (!rec.object || rec.collider->kind() == Collider::Kind::Terrain) return;
    btTransform t = ColliderWorld(*rec.collider);
    if (!force && SameTransform(t, rec.placed)) return;
    rec.placed = t;
    rec.object->setWorldTransform(t);
    rec.object->setInterpolationWorldTransform(t);
    // Rays search by bounding box, so the box has to follow at once for a query made right after
    // this sync.
    world->updateSingleAabb(rec.object.get());
}

void PhysicsWorld::Impl::SyncOne(PhysicsColliderRecord& rec) {
    // A rebuild also places the collider, so nothing is left to do after it.
    if (!rec.built || !(KeyOf(rec) == rec.key)) {
        Build(rec);
        return;
    }
    PlaceStandalone(rec, false);
}

void PhysicsWorld::Impl::Sync() {
    // The order matters: attachments feed the collider keys, and building colliders marks the
    // bodies whose compounds must be rebuilt in the loop below.
    if (structureDirty) RefreshAttachments();
    for (auto& r : colliders) SyncOne(*r);
    for (auto& bp : bodies) {
        PhysicsBodyRecord& b = *bp;
        if (b.shapeDirty) RebuildBodyShape(b);
        ApplyBodyProps(b, false);
        const Transform& t = b.rb->gameObject().transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        // A kinematic body follows its Transform on every sync; WriteBack leaves it alone, so data
        // flows one way only.
        if (b.kinematic) {
            btTransform bt = MakeBtTransform(p, q);
            if (!SameTransform(bt, b.body->getWorldTransform())) {
                b.body->setWorldTransform(bt);
                world->updateSingleAabb(b.body.get());
            }
        } else if (p != b.writtenPos || q != b.writtenRot) {
            // Game code put the body somewhere: it goes there, keeping its speed.
            btTransform bt = MakeBtTransform(p, q);
            b.body->setWorldTransform(bt);
            b.body->setInterpolationWorldTransform(bt);
            b.body->activate(true);
            world->updateSingleAabb(b.body.get());
            b.writtenPos = p;
            b.writtenRot = q;
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        PhysicsBodyRecord& b = *bp;
        // A sleeping body has not moved, so its Transform is left as it is.
        if (b.kinematic || !b.body->isActive()) continue;
        Transform& t = b.rb->gameObject().transform();
        const btTransform& w = b.body->getWorldTransform();
        t.SetPosition(FromBt(w.getOrigin()));
        t.SetRotation(FromBt(w.getRotation()).Normalized());
        // Remembers what the Transform gives back, not what Bullet held. Under a parent the value
        // passes through local coordinates and may come back rounded, and Sync would take the
        // difference for a move by game code.
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
    }
}

PhysicsColliderRecord* PhysicsWorld::Impl::RecordOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider) return static_cast<PhysicsColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) {
        auto* b = static_cast<PhysicsBodyRecord*>(o->getUserPointer());
        // Without children the body has only its placeholder, which stands for no collider.
        if (b->children.empty()) return nullptr;
        // An index outside the list, such as -1, falls back on the first collider, so the hit is
        // still credited to the right body.
        if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
        return b->children[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
    PhysicsColliderRecord* r = RecordOf(o, childIndex);
    return r ? r->collider : nullptr;
}

// A body counts with the velocity of its centre, without the part due to spin; colliders without a
// body count as standing still.
Vec3 PhysicsWorld::Impl::VelocityOf(const Collider* c) const {
    if (!c) return {};
    if (c->kind() == Collider::Kind::Capsule) return static_cast<const CharacterController*>(c)->velocity();
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->record_) return FromBt(rb->record_->body->getLinearVelocity());
    return {};
}

// Pairs hold raw collider pointers, so they must go before the collider does. No exit is reported
// for pairs dropped this way.
void PhysicsWorld::Impl::DropPairs(const Collider& c) {
    for (auto it = pairs.begin(); it != pairs.end();)
        it = (it->second.a == &c || it->second.b == &c) ? pairs.erase(it) : std::next(it);
}

void PhysicsWorld::Impl::Report() {
    struct Touch {
        PhysicsColliderRecord* a;
        PhysicsColliderRecord* b;
        std::vector<ContactPoint> points;  // from a's side
    };
    // Keyed by id order, so the contacts of one pair gather in one entry whichever way round
    // Bullet lists the two, and reports come out in a stable order.
    std::map<PairKey, Touch> now;
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            PhysicsColliderRecord* r0 = RecordOf(m->getBody0(), pt.m_index0);
            PhysicsColliderRecord* r1 = RecordOf(m->getBody1(), pt.m_index1);
            if (!r0 || !r1 || r0 == r1) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normal0 = FromBt(pt.m_normalWorldOnB);
            Vec3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // If r0 has id 7 and r1 has id 3, they change places and the normal is turned, so it
            // again points towards the first of the two.
            if (r0->id > r1->id) {
                std::swap(r0, r1);
                normal0 = -normal0;
            }
            auto& t = now[PairKey{r0->id, r1->id}];
            t.a = r0;
            t.b = r1;
            t.points.push_back(ContactPoint{point, normal0, pt.getDistance(), r0->collider, r1->collider});
        }
    }

    enum class Ev { CollEnter, CollStay, CollExit, TrigEnter, TrigStay, TrigExit };
    struct Event {
        Ev type;
        Collider* self;
        Collider* other;
        Collision collision;
    };
    // Events are first collected and only then delivered. Their contacts and velocities are fixed
    // before any handler runs, so one handler's changes do not alter what the next is told.
    std::vector<Event> events;
    auto makeCollision = [&](Collider* self, Collider* other, const std::vector<ContactPoint>* pts, bool flip) {
        Collision c;
        c.collider = other;
        c.gameObject = &other->gameObject();
        c.rigidbody = other->attachedRigidbody();
        // Read after the simulation step, so it is the velocity left once the solver has acted on
        // the contact.
        c.relativeVelocity = VelocityOf(self) - VelocityOf(other);
        if (pts) {
            c.contacts = *pts;
            if (flip)
                for (auto& p : c.contacts) {
                    p.normal = -p.normal;
                    std::swap(p.thisCollider, p.otherCollider);
                }
        }
        return c;
    };

    std::map<PairKey, PairState> next;
    for (auto& [key, t] : now) {
        Collider* a = t.a->collider;
        Collider* b = t.b->collider;
        bool aChar = a->kind() == Collider::Kind::Capsule;
        bool bChar = b->kind() == Collider::Kind::Capsule;
        bool trigger = t.a->key.trigger || t.b->key.trigger;
        // Two static things never report; a controller's solid contacts
        // come through its Move.
        if (!(t.a->attached || t.b->attached || aChar || bChar)) continue;
        if (t.a->attached && t.a->attached == t.b->attached) continue;  // parts of one body
        if (!trigger && (aChar || bChar)) continue;
        // Only pairs that pass the filters above are remembered, so an exit is never reported for
        // a pair that had no enter.
        next[key] = PairState{a, b, trigger};
        auto prev = pairs.find(key);
        // A pair that changed between solid and trigger since the last step counts as entered
        // again.
        bool entered = prev == pairs.end() || prev->second.trigger != trigger;
        if (trigger) {
            Ev e = entered ? Ev::TrigEnter : Ev::TrigStay;
            events.push_back({e, a, b, {}});
            events.push_back({e, b, a, {}});
        } else {
            Ev e = entered ? Ev::CollEnter : Ev::CollStay;
            events.push_back({e, a, b, makeCollision(a, b, &t.points, false)});
            events.push_back({e, b, a, makeCollision(b, a, &t.points, true)});
        }
    }
    // Pairs known from the last step but not touching now have parted. No contact points are left,
    // hence the null.
    for (auto& [key, st] : pairs) {
        if (next.count(key)) continue;
        if (st.trigger) {
            events.push_back({Ev::TrigExit, st.a, st.b, {}});
            events.push_back({Ev::TrigExit, st.b, st.a, {}});
        } else {
            events.push_back({Ev::CollExit, st.a, st.b, makeCollision(st.a, st.b, nullptr, false)});
            events.push_back({Ev::CollExit, st.b, st.a, makeCollision(st.b, st.a, nullptr, false)});
        }
    }
    // Stored before the handlers run: when one of them removes a collider, DropPairs has to clean
    // the new list, not the outdated one.
    pairs = std::move(next);

    for (Event& e : events) {
        // A report may switch colliders off; later reports about them lapse.
        if (!e.self->registered_ || !e.other->registered_) continue;
        Collider& other = *e.other;
        const Collision& col = e.collision;
        switch (e.type) {
            case Ev::CollEnter: Deliver(*e.self, [&](Component& c) { c.OnCollisionEnter(col); }); break;
            case Ev::CollStay: Deliver(*e.self, [&](Component& c) { c.OnCollisionStay(col); }); break;
            case Ev::CollExit: Deliver(*e.self, [&](Component& c) { c.OnCollisionExit(col); }); break;
            case Ev::TrigEnter: Deliver(*e.self, [&](Component& c) { c.OnTriggerEnter(other); }); break;
            case Ev::TrigStay: Deliver(*e.self, [&](Component& c) { c.OnTriggerStay(other); }); break;
            case Ev::TrigExit: Deliver(*e.self, [&](Component& c) { c.OnTriggerExit(other); }); break;
        }
    }
}

// ---- PhysicsWorld -------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Vec3 gravity) : gravity_(gravity), impl_(std::make_unique<Impl>(*this)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    // Each body carries its own gravity, so the world's setting alone would not reach them. The
    // next sync applies the new value and wakes sleeping dynamic bodies.
    for (auto& b : impl_->bodies) b->propsApplied = false;
}

void PhysicsWorld::FixedStep(World&, float dt) {
    if (dt <= 0.0f) return;
    impl_->Sync();
    // Zero substeps makes Bullet advance by exactly dt in one step, without gathering leftover
    // time or interpolating.
    impl_->world->stepSimulation(dt, 0, dt);
    impl_->WriteBack();
    // A rope's Step may add or remove ropes, so the loop runs over a copy and looks each rope up
    // again to skip those removed meanwhile. Ropes step after WriteBack and thus see the new
    // Transforms.
    std::vector<Rope*> ropes = impl_->ropes;
    for (Rope* r : ropes)
        if (std::find(impl_->ropes.begin(), impl_->ropes.end(), r) != impl_->ropes.end()) r->Step(dt);
    impl_->Report();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::Add(Collider& c) {
    if (c.registered_) return;
    auto rec = std::make_unique<PhysicsColliderRecord>();
    rec->collider = &c;
    // Ids only grow and are not reused, which keeps the order within a pair fixed. The record sits
    // behind a unique_ptr, so pointers to it survive growth of the list.
    rec->id = impl_->nextId++;
    c.record_ = rec.get();
    c.registered_ = true;
    c.physics_ = this;
    impl_->colliders.push_back(std::move(rec));
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (!c.registered_ || c.physics_ != this) return;
    PhysicsColliderRecord* rec = c.record_;
    // Detach needs the record alive, so it runs before the erase; for a child of a body it also
    // rebuilds the compound without it.
    impl_->Detach(*rec);
    impl_->DropPairs(c);
    std::erase_if(impl_->colliders, [&](auto& r) { return r.get() == rec; });
    c.record_ = nullptr;
    c.registered_ = false;
    c.physics_ = nullptr;
    c.attachedBody_ = nullptr;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.registered_) return;
    auto rec = std::make_unique<PhysicsBodyRecord>();
    rec->rb = &rb;
    rec->placeholder = std::make_unique<btSphereShape>(0.05f);
    // No motion state is passed: Sync and WriteBack copy the transforms directly.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, rec->placeholder.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(kOwnerBody);
    const Transform& t = rb.gameObject().transform();
    rec->body->setWorldTransform(MakeBtTransform(t.position(), t.rotation()));
    rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
    // Matches the starting transform, so the first sync does not mistake it for a move by game
    // code.
    rec->writtenPos = t.position();
    rec->writtenRot = t.rotation();
    rb.record_ = rec.get();
    rb.registered_ = true;
    rb.physics_ = this;
    impl_->ApplyBodyProps(*rec, true);
    // Remove saves the velocities into these fields, so a body taken out and added again carries
    // on at its old speed.
    rec->body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    rec->body->setAngularVelocity(ToBt(rb.pendingAngular_));
    impl_->AddBodyToWorld(*rec);
    impl_->bodies.push_back(std::move(rec));
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (!rb.registered_ || rb.physics_ != this) return;
    PhysicsBodyRecord* b = rb.record_;
    rb.pendingVelocity_ = FromBt(b->body->getLinearVelocity());
    rb.pendingAngular_ = FromBt(b->body->getAngularVelocity());
    impl_->world->removeRigidBody(b->body.get());
    // Clears the colliders by hand instead of through Detach, which would rebuild the compound of
    // a body that is about to go, once for each child.
    for (auto& r : impl_->colliders) {
        if (r->attached == &rb || r->body == b) {
            // Its colliders become static (or join another body) next sync.
            if (r->body == b) {
                r->body = nullptr;
                r->shape.reset();
            }
            if (r->object) {
                impl_->world->removeCollisionObject(r->object.get());
                r->object.reset();
                r->shape.reset();
            }
            // Forces a new shape at the next sync, when structureDirty has the search for a body
            // run again. Until then the collider is absent from Bullet.
            r->built = false;
            r->attached = nullptr;
            r->collider->attachedBody_ = nullptr;
        }
    }
    b->children.clear();
    std::erase_if(impl_->bodies, [&](auto& p) { return p.get() == b; });
    rb.record_ = nullptr;
    rb.registered_ = false;
    rb.physics_ = nullptr;
    impl_->structureDirty = true;
}

void PhysicsWorld::Add(Rope& r) {
    if (std::find(impl_->ropes.begin(), impl_->ropes.end(), &r) == impl_->ropes.end()) impl_->ropes.push_back(&r);
    r.physics_ = this;
}

void PhysicsWorld::Remove(Rope& r) {
    std::erase(impl_->ropes, &r);
    // The rope may have been added to another world since; that link must stay.
    if (r.physics_ == this) r.physics_ = nullptr;
}

// ---- queries ------------------------------------------------------------------

namespace {

int QueryMask(QueryTriggers triggers) {
    int m = kGroupStatic | kGroupBody | kGroupCharacter;
    // Triggers are separate Bullet objects even on a body, so leaving out their group does not
    // hide the body's solid colliders.
    if (triggers == QueryTriggers::Collide) m |= kGroupTrigger;
    return m;
}

bool LayerPasses(const PhysicsColliderRecord* rec, uint32_t layerMask) {
    // Keeps the shift below 32, where it is defined; layer 33 is treated as layer 1.
    int layer = rec->collider->gameObject().layer & 31;
    return (layerMask & (1u << layer)) != 0;
}

RaycastHit MakeHit(const PhysicsColliderRecord* rec, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = rec->collider;
    h.gameObject = &rec->collider->gameObject();
    h.rigidbody = rec->collider->attachedRigidbody();
    return h;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           QueryTriggers triggers) {
    Vec3 dir = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused too. On any false return
    // the caller's hit stays untouched.
    if (dir == Vec3{} || !(maxDistance > 0.0f)) return false;
    float dist = std::min(maxDistance, kMaxRayDistance);
    impl_->Sync();
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
        Cb(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
        const Impl* impl = nullptr;
        uint32_t layers = 0;
        PhysicsColliderRecord* rec = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound Bullet puts the child index in the triangle index. For terrain it is
            // a real triangle, which RecordOf ignores because the object belongs to one collider.
            int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            PhysicsColliderRecord* found = impl->RecordOf(r.m_collisionObject, idx);
            // Returning the fraction unchanged drops this hit without shortening the ray, so
            // colliders behind a filtered one are still found.
            if (!found || !LayerPasses(found, layers)) return m_closestHitFraction;
            // Bullet passes on only hits nearer than the closest so far, so the last record kept
            // here belongs to the final closest hit.
            rec = found;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    Cb cb(from, to);
    cb.impl = impl_.get();
    cb.layers = layerMask;
    cb.m_collisionFilterGroup = kGroupQuery;
    cb.m_collisionFilterMask = QueryMask(triggers);
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.rec) return false;
    // The fraction runs along the shortened ray: 0.25 of 40 m is a distance of 10 m.
    hit = MakeHit(cb.rec, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Vec3 dir = direction.Normalized();
    if (dir == Vec3{} || !(maxDistance > 0.0f)) return out;
    float dist = std::min(maxDistance, kMaxRayDistance);
    impl_->Sync();
    struct Cb : btCollisionWorld::RayResultCallback {
        const Impl* impl = nullptr;
        uint32_t layers = 0;
        btVector3 from, to;
        std::vector<std::pair<float, RaycastHit>> hits;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            PhysicsColliderRecord* found = impl->RecordOf(r.m_collisionObject, idx);
            if (!found || !LayerPasses(found, layers)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            btVector3 p = from.lerp(to, r.m_hitFraction);
            // The ray length is not known in here, so the distance is filled in after sorting.
            hits.push_back({r.m_hitFraction, MakeHit(found, p, n, 0.0f)});
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep looking past this one
        }
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    Cb cb;
    cb.impl = impl_.get();
    cb.layers = layerMask;
    cb.from = from;
    cb.to = to;
    cb.m_collisionFilterGroup = kGroupQuery;
    cb.m_collisionFilterMask = QueryMask(triggers);
    impl_->world->rayTest(from, to, cb);
    // Bullet reports hits in the order it visits objects, not by distance. Terrain reports each
    // triangle crossed, so one collider can appear several times.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [f, h] : cb.hits) {
        h.distance = f * dist;
        out.push_back(h);
    }
    return out;
}

}  // namespace rw
