/*
 * Forwards the component's calls to a Bullet body through `record_`. While there is no record,
 * velocities are kept in the pending fields and forces are dropped. Setters and forces run
 * ApplyBodyProps before they touch the body, so field changes made earlier in the same frame
 * already count. Moves write the Transform first and then the body, because Teleport records the
 * Transform's pose as the last one written.
 */
#include "platform/Rigidbody.h"

#include "platform/GameObject.h"
#include "platform/PhysicsImpl.h"

namespace rw {

namespace {
// Puts the body at `w` at once, with no interpolation from its old place,
// and takes the Transform's pose as written, so the next sync does not read
// it as game code moving the body.
void Teleport(PhysicsWorld::Impl& impl, PhysicsBodyRecord& rec, const btTransform& w, const Transform& t, bool wake) {
    btRigidBody& b = *rec.body;
    b.setWorldTransform(w);
    b.setInterpolationWorldTransform(w);
    // Moves the broadphase box along now, so overlap tests do not use the old place until the next
    // step.
    impl.world->updateSingleAabb(&b);
    rec.writtenPos = t.position();
    rec.writtenRot = t.rotation();
    if (wake) b.activate(true);
}
}  // namespace

void Rigidbody::OnShow() { PhysicsFor(world()).Add(*this); }

void Rigidbody::OnHide() {
    if (physics_) physics_->Remove(*this);
}

Vec3 Rigidbody::velocity() const {
    return record_ ? FromBt(record_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!record_) {
        pendingVelocity_ = v;
        return;
    }
    physics_->impl_->ApplyBodyProps(*record_, false);
    // The factor masks locked axes: with a factor of (1, 0, 1), a velocity of (3, 4, 0) becomes
    // (3, 0, 0).
    record_->body->setLinearVelocity(ToBt(v) * record_->body->getLinearFactor());
    // Bullet does not wake a sleeping body when its velocity is set, so it would stay put.
    if (!isKinematic) record_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return record_ ? FromBt(record_->body->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!record_) {
        pendingAngular_ = w;
        return;
    }
    physics_->impl_->ApplyBodyProps(*record_, false);
    record_->body->setAngularVelocity(ToBt(w) * record_->body->getAngularFactor());
    if (!isKinematic) record_->body->activate(true);
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (!record_ || isKinematic) return;
    physics_->impl_->ApplyBodyProps(*record_, false);  // constraints set just before count
    btRigidBody& b = *record_->body;
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
        // Bullet divides force by mass, so multiplying first cancels it: mass 2 and acceleration 3
        // give force 6, and 6 / 2 = 3. The floor keeps a zero or negative mass from cancelling or
        // reversing the push.
        case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * std::max(mass, 1e-4f))); break;
        case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
        // Only the added part is masked, since setLinearVelocity does not apply the factor itself.
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(f) * b.getLinearFactor()); break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (!record_ || isKinematic) return;
    physics_->impl_->ApplyBodyProps(*record_, false);
    btRigidBody& b = *record_->body;
    switch (mode) {
        case ForceMode::Force: b.applyTorque(ToBt(t)); break;
        case ForceMode::Acceleration: b.applyTorque(ToBt(t * std::max(mass, 1e-4f))); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + ToBt(t) * b.getAngularFactor()); break;
    }
    b.activate(true);
}

void Rigidbody::SetPosition(Vec3 p) {
    transform().SetPosition(p);
    if (!record_) return;
    // Starting from the body's current transform keeps its rotation; only the origin is replaced.
    btTransform w = record_->body->getWorldTransform();
    w.setOrigin(ToBt(p));
    Teleport(*physics_->impl_, *record_, w, transform(), !isKinematic);
}

void Rigidbody::SetRotation(Quat q) {
    transform().SetRotation(q);
    if (!record_) return;
    btTransform w = record_->body->getWorldTransform();
    w.setRotation(ToBt(q.Normalized()));
    Teleport(*physics_->impl_, *record_, w, transform(), !isKinematic);
}

Vec3 Rigidbody::position() const { return transform().position(); }

// A kinematic body, or one with no record yet, reports false.
bool Rigidbody::IsSleeping() const { return record_ && !isKinematic && !record_->body->isActive(); }

void Rigidbody::WakeUp() {
    if (record_) record_->body->activate(true);
}

}  // namespace rw
