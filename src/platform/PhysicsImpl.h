#pragma once
// Inside of the physics world, shared by the physics sources only. Nothing
// outside src/platform/Physics*.cpp, Rigidbody.cpp, Collider.cpp and
// CharacterController.cpp includes this.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/Rope.h"

namespace rw {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeBtTransform(Vec3 p, Quat q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }

// Broadphase groups. Static-static pairs are never wanted; queries carry
// their own group so every object lists it in its mask.
enum PhysicsGroup : int {
    kGroupStatic = 1 << 0,
    kGroupBody = 1 << 1,
    kGroupTrigger = 1 << 2,
    kGroupCharacter = 1 << 3,
    kGroupQuery = 1 << 4,
};

// btCollisionObject user index says what its user pointer is.
enum PhysicsOwner : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct PhysicsBodyRecord;

// What a collider looked like when its shape was built; any difference
// rebuilds it.
struct ColliderShapeKey {
    Collider::Kind kind = Collider::Kind::Box;
    bool trigger = false;
    Vec3 a{}, b{}, scale{};
    float r = 0.0f, h = 0.0f;
    const TerrainData* terrain = nullptr;
    PhysicsBodyRecord* body = nullptr;
    Vec3 localPos{};
    Quat localRot{};
    bool operator==(const ColliderShapeKey&) const = default;
};

struct PhysicsColliderRecord {
    Collider* collider = nullptr;
    uint64_t id = 0;                                // stable order for pairs
    std::unique_ptr<btCollisionShape> shape;
    TerrainDataPtr terrain;                         // heights read in place by the shape
    std::unique_ptr<btCollisionObject> object;      // own object, unless part of a body
    PhysicsBodyRecord* body = nullptr;              // body it is a compound child of
    Rigidbody* attached = nullptr;                  // body it reports with (child or trigger)
    ColliderShapeKey key;
    bool built = false;
    btTransform placed;                             // last transform given to `object`
};

struct PhysicsBodyRecord {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;     // shape of a body without solid colliders
    std::unique_ptr<btRigidBody> body;
    std::vector<PhysicsColliderRecord*> children;   // compound child order
    bool shapeDirty = true;
    // Properties last applied, to notice changes made by game code.
    bool kinematic = false;
    float mass = -1.0f;
    bool useGravity = true;
    float drag = -1.0f, angularDrag = -1.0f;
    uint32_t constraints = 0xFFFFFFFFu;
    bool propsApplied = false;
    // Where the simulation last put the Transform: a different value means
    // game code moved it.
    Vec3 writtenPos{};
    Quat writtenRot{};
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders;
    std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies;
    std::vector<Rope*> ropes;
    bool structureDirty = true;
    uint64_t nextId = 1;

    // Touching pairs of the last step, keyed by the two colliders in id
    // order, with whether the pair is a trigger pair.
    struct PairKey {
        uint64_t idA, idB;
        bool operator<(const PairKey& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    };
    struct PairState {
        Collider* a;
        Collider* b;
        bool trigger;
    };
    std::map<PairKey, PairState> pairs;

    // ---- helpers ---------------------------------------------------------
    void Sync();                        // structure, shapes, properties, transforms
    void SyncOne(PhysicsColliderRecord& rec);
    void RefreshAttachments();
    Rigidbody* FindBody(Collider& c) const;
    void Detach(PhysicsColliderRecord& rec);
    void Build(PhysicsColliderRecord& rec);
    ColliderShapeKey KeyOf(const PhysicsColliderRecord& rec) const;
    void RebuildBodyShape(PhysicsBodyRecord& b);
    void ApplyBodyProps(PhysicsBodyRecord& b, bool force);
    void AddBodyToWorld(PhysicsBodyRecord& b);
    void PlaceStandalone(PhysicsColliderRecord& rec, bool force);
    btTransform ColliderWorld(const Collider& c) const;
    void WriteBack();
    void Report();
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    PhysicsColliderRecord* RecordOf(const btCollisionObject* o, int childIndex) const;
    void DropPairs(const Collider& c);
    Vec3 VelocityOf(const Collider* c) const;
};

int GroupOf(const Collider& c);
int MaskOf(int group);

}  // namespace rw

namespace rw {

// The world's physics system: the one the host handed in, or one the world
// makes for itself the first time a physics component appears.
inline PhysicsWorld& PhysicsFor(World& w) {
    if (!w.services().physics) w.services().physics = &w.GetOrAddSystem<PhysicsWorld>();
    return *w.services().physics;
}

}  // namespace rw
