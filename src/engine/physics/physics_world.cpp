/*
 * Keeps a Bullet simulation in agreement with the engine's components and carries its results back
 * to them. An active Rigidbody or collider points at a record here that owns its Bullet objects:
 * solid colliders under a body become children of that body's compound shape, while triggers and
 * colliders without a body get objects of their own. Changed transforms and settings are found
 * through version numbers and a queue of colliders, and sync takes them in. A step runs sync,
 * wheels, forces, Bullet, write_back and trigger enters in that order, since each works on what
 * the one before it left.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/physics_state.h"
#include "platform/log.h"

namespace sw {

namespace {

constexpr float kMinMass = 1e-7f;
constexpr float kSleepLinear = 0.1f;   // units per second
constexpr float kSleepAngular = 0.1f;  // radians per second

// NaN, infinite, zero, negative and tiny masses come out as kMinMass. Divisions by the mass stay
// finite, and a dynamic body is not handed to Bullet with mass zero, which there means immovable.
float usable_mass(float m) { return std::isfinite(m) && m > kMinMass ? m : kMinMass; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

// The world is not needed: components report themselves through on_component_active.
PhysicsWorld::PhysicsWorld(World&, Log& log) : impl_(std::make_unique<Impl>(log)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::set_gravity(Vec3 g) { impl_->gravity = g; }
void PhysicsWorld::on_component_active(Component& c) { impl_->add_component(c); }
void PhysicsWorld::on_component_inactive(Component& c) { impl_->remove_component(c); }
void PhysicsWorld::fixed_step(float dt) { impl_->step(dt); }

// ---------------------------------------------------------------------------------------------
// Lifecycle

PhysicsWorld::Impl::Impl(Log& log) : log_(log) { reset_bullet_if_empty(); }

// Bullet holds plain pointers to the objects, so they leave its worlds before the records that own
// them are freed. The components may live on, and must not keep pointing at those records.
PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies_) {
    if (b->in_world) bullet_->world.removeRigidBody(b->rigid.get());
    b->component->body_ = nullptr;
  }
  for (auto& s : colliders_) {
    if (s->object) world_of(*s).removeCollisionObject(s->object.get());
    s->component->state_ = nullptr;
  }
  bodies_.clear();  // compounds go before the child shapes they point at
  colliders_.clear();
}

// A fresh Bullet world whenever the last object has gone, so that a reloaded scene replays
// exactly as it did the first time.
void PhysicsWorld::Impl::reset_bullet_if_empty() {
  // add_collider and add_body call this before they store their new record. Called afterwards, it
  // would find a list that is not empty and keep the old world.
  if (bullet_ && (!bodies_.empty() || !colliders_.empty())) return;
  bullet_ = std::make_unique<Bullet>();
  bullet_->world.setGravity(btVector3(0, 0, 0));  // gravity is ours, applied with the forces
  // A step now refreshes the bounding boxes of active objects only. Code here that moves an object
  // by hand must therefore call updateSingleAabb itself.
  bullet_->world.setForceUpdateAllAabbs(false);
  gContactAddedCallback = &smooth_mesh_contact;  // Bullet's own hook; every world sets the same
}

void PhysicsWorld::Impl::add_component(Component& c) {
  if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    if (!rb->body_) add_body(*rb);
  } else if (auto* col = dynamic_cast<Collider*>(&c)) {
    if (col->state_) return;
    if (dynamic_cast<BoxCollider*>(col))
      add_collider(*col, ShapeKind::Box);
    else if (dynamic_cast<SphereCollider*>(col))
      add_collider(*col, ShapeKind::Sphere);
    else if (dynamic_cast<CapsuleCollider*>(col))
      add_collider(*col, ShapeKind::Capsule);
    else if (dynamic_cast<MeshCollider*>(col))
      add_collider(*col, ShapeKind::Mesh);
  } else if (auto* w = dynamic_cast<WheelCollider*>(&c)) {
    // Wheels own no Bullet object, only a place in this list. A second entry would make
    // step_wheels push twice for the same wheel.
    if (std::find(wheels_.begin(), wheels_.end(), w) == wheels_.end()) wheels_.push_back(w);
  }
}

void PhysicsWorld::Impl::remove_component(Component& c) {
  if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    if (rb->body_) remove_body(*rb->body_);
  } else if (auto* col = dynamic_cast<Collider*>(&c)) {
    if (col->state_) remove_collider(*col->state_);
  } else if (auto* w = dynamic_cast<WheelCollider*>(&c)) {
    std::erase(wheels_, w);
    // step_wheels clears this flag only for wheels in the list, so a wheel that left while
    // touching the ground would go on reporting contact.
    w->grounded_ = false;
  }
}

// From the destructors, for a component that is destroyed while still registered.
void PhysicsWorld::Impl::forget(Collider& c) {
  if (c.state_) remove_collider(*c.state_);
}
void PhysicsWorld::Impl::forget(Rigidbody& rb) {
  if (rb.body_) remove_body(*rb.body_);
}

void PhysicsWorld::Impl::add_collider(Collider& c, ShapeKind kind) {
  reset_bullet_if_empty();
  auto s = std::make_unique<PhysicsCollider>();
  s->world = this;
  s->component = &c;
  s->transform = &c.transform();
  s->serial = next_serial_++;
  s->kind = kind;
  c.state_ = s.get();
  PhysicsCollider& ref = *s;
  colliders_.push_back(std::move(s));
  ref.observe(c.transform());
  fresh_.push_back(&ref);
  enqueue(ref);
  build(ref);
}

// Every pointer to the record goes before the record does: the body's lists through detach, then
// the two queues and the component's own. The last line frees s, so nothing may use it after that.
// Overlaps are kept by serial number, hence the separate search through the bodies.
void PhysicsWorld::Impl::remove_collider(PhysicsCollider& s) {
  detach(s);
  for (auto& b : bodies_) std::erase(b->overlaps, s.serial);
  if (s.queued) std::erase(dirty_, &s);
  if (s.fresh) std::erase(fresh_, &s);
  s.component->state_ = nullptr;
  std::erase_if(colliders_, [&](const auto& p) { return p.get() == &s; });
}

void PhysicsCollider::pose_changed() { world->enqueue(*this); }
void PhysicsCollider::settings_written() { world->enqueue(*this); }

// The flag keeps a collider in dirty_ at most once, so many writes between two syncs cost a single
// look. remove_collider also trusts it to tell whether there is an entry to erase.
void PhysicsWorld::Impl::enqueue(PhysicsCollider& s) {
  if (s.queued) return;
  s.queued = true;
  dirty_.push_back(&s);
}

// Expects a collider that is attached to nothing: a new one, or one that detach or remove_body has
// released. Otherwise attach would list it twice. Only a solid one needs the body rebuilt, because
// triggers are not part of the compound.
void PhysicsWorld::Impl::build(PhysicsCollider& s) {
  const Transform& t = s.component->transform();
  s.settings = read_settings(*s.component, s.kind, t.lossy_scale());
  s.seen_version = t.world_version();
  make_shape(s);
  if (s.problem) enqueue(s);  // told at the next look
  Rigidbody* rb = s.component->game_object().get_component_in_parent<Rigidbody>();
  if (rb && rb->body_) {
    attach(s, *rb->body_);
    if (!s.trigger()) rebuild_body(*rb->body_);
  } else {
    make_own_object(s);
  }
}

// Only files the collider under the body; the compound changes when the caller runs rebuild_body.
// That lets add_body attach many colliders and rebuild once.
void PhysicsWorld::Impl::attach(PhysicsCollider& s, PhysicsBody& b) {
  s.body = &b;
  if (s.trigger()) {
    b.triggers.push_back(&s);
    make_own_object(s);
  } else {
    s.local = local_in_body(s, b);
    b.solids.push_back(&s);
  }
}

// For a solid collider the rebuild also drops the compound that points at its shape. So detach
// must come before make_shape replaces that shape or remove_collider frees it.
void PhysicsWorld::Impl::detach(PhysicsCollider& s) {
  if (s.object) {
    world_of(s).removeCollisionObject(s.object.get());
    s.object.reset();
  }
  if (!s.body) return;
  PhysicsBody& b = *s.body;
  s.body = nullptr;
  s.child = -1;
  std::erase(b.triggers, &s);
  if (std::erase(b.solids, &s) > 0) rebuild_body(b);
}

void PhysicsWorld::Impl::add_body(Rigidbody& rb) {
  reset_bullet_if_empty();
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *owned;
  b.world = this;
  b.component = &rb;
  b.serial = next_serial_++;
  b.mass = rb.mass_;
  b.kinematic = rb.is_kinematic_;
  b.constraints = rb.constraints_;
  const Transform& t = rb.transform();
  btTransform pose = to_bt(t.position(), t.rotation());
  b.compound = std::make_unique<btCompoundShape>();
  // Mass and inertia of one are placeholders, as is the empty compound; rebuild_body below sets
  // the real ones.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get(), btVector3(1, 1, 1));
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setWorldTransform(pose);
  b.rigid->setInterpolationWorldTransform(pose);
  b.rigid->setUserPointer(&b);
  b.rigid->setUserIndex(kBodyObject);
  b.written_version = t.world_version();
  b.sweep_from = pose;
  rb.body_ = &b;
  bodies_.push_back(std::move(owned));
  // Colliders already active on this object and below it now move with the body.
  for (auto& s : colliders_) {
    if (s->body == &b || !s->transform->is_child_of(t)) continue;
    if (s->component->game_object().get_component_in_parent<Rigidbody>() != &rb) continue;  // a nearer body
    detach(*s);
    attach(*s, b);
  }
  rebuild_body(b);
  // write_back leaves the latest velocities in the component, so a dynamic Rigidbody that is taken
  // out and put back moves on with them.
  if (b.dynamic()) {
    b.rigid->setLinearVelocity(to_bt(rb.velocity_));
    b.rigid->setAngularVelocity(to_bt(rb.angular_velocity_));
  }
}

// Releases the colliders by hand, since calling detach on each would rebuild the dying body once
// per solid. body_ must be null before the final loop: build looks up the Rigidbody again and
// would otherwise attach the colliders to a freed record.
void PhysicsWorld::Impl::remove_body(PhysicsBody& b) {
  std::vector<PhysicsCollider*> attached = b.solids;
  attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
  b.solids.clear();
  b.triggers.clear();
  for (PhysicsCollider* s : attached) {
    if (s->object) {
      world_of(*s).removeCollisionObject(s->object.get());
      s->object.reset();
    }
    s->body = nullptr;
    s->child = -1;
  }
  if (b.in_world) bullet_->world.removeRigidBody(b.rigid.get());
  b.component->body_ = nullptr;
  std::erase_if(bodies_, [&](const auto& p) { return p.get() == &b; });
  // Its colliders stay where they are, now static (or moving with a body further up).
  for (PhysicsCollider* s : attached) build(*s);
}

// Shares the mass out by volume, as if the density were uniform, and adds up each solid's inertia
// about the body's origin. Solids with a negative child index are not in the compound and do not
// count, so the indices must be up to date, as rebuild_body sees to. With no volume at all, a
// fixed small ball stands in, which keeps the inertia above zero.
btVector3 PhysicsWorld::Impl::body_inertia(const PhysicsBody& b) const {
  float mass = usable_mass(b.mass);
  double volume = 0;
  for (const PhysicsCollider* s : b.solids)
    if (s->child >= 0) volume += s->volume;
  if (volume <= 0) return btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of radius 0.5
  btVector3 sum(0, 0, 0);
  for (const PhysicsCollider* s : b.solids) {
    if (s->child < 0 || s->volume <= 0) continue;
    // In a body of mass 8, solids of volume 1 and 3 get masses 2 and 6.
    btScalar m = static_cast<btScalar>(mass * s->volume / volume);
    btVector3 own;
    s->shape->calculateLocalInertia(m, own);
    const btMatrix3x3& r = s->local.getBasis();
    const btVector3& p = s->local.getOrigin();
    for (int i = 0; i < 3; ++i) {
      btScalar rotated = 0;  // diagonal of R * I * R^T; off-diagonal terms are dropped
      // A quarter turn about z swaps the first two entries: an own inertia of (1, 2, 3) becomes
      // (2, 1, 3).
      for (int k = 0; k < 3; ++k) rotated += r[i][k] * r[i][k] * own[k];
      // The second term is the parallel axis rule. A mass of 2 placed at (2, 0, 0) adds 2 * (4 -
      // 4) = 0 about x, and 2 * 4 = 8 about y and z.
      sum[i] += rotated + m * (p.length2() - p[i] * p[i]);
    }
  }
  return sum;
}

// Takes the body out of the world and adds it again, because Bullet fixes the collision group and
// mask when a body is added. Runs whenever the set of solids or the kinematic flag changes, and
// leaves a dynamic body awake with its sleep timer at zero.
void PhysicsWorld::Impl::rebuild_body(PhysicsBody& b) {
  btRigidBody& rigid = *b.rigid;
  if (b.in_world) {
    bullet_->world.removeRigidBody(&rigid);
    b.in_world = false;
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
  for (PhysicsCollider* s : b.solids) {
    btCollisionShape* shape = s->collision_shape();
    s->child = -1;
    if (!shape) continue;
    if (s->kind == ShapeKind::Mesh && !b.kinematic) {
      log_.warning("MeshCollider on " + s->component->game_object().name() +
                   " cannot move with a non-kinematic Rigidbody; it is ignored");
      continue;
    }
    // The index is the number of children added so far, not the place in solids: if the first of
    // three solids has no shape, they get -1, 0 and 1. body_inertia and refresh_collider rely on
    // it.
    s->child = compound->getNumChildShapes();
    compound->addChildShape(s->local, shape);
  }
  // The body is pointed at the new compound before the assignment below frees the old one.
  rigid.setCollisionShape(compound.get());
  b.compound = std::move(compound);

  rigid.setFlags(BT_DISABLE_WORLD_GRAVITY);  // no gyroscopic terms either
  rigid.setGravity(btVector3(0, 0, 0));
  rigid.setDamping(0, 0);  // drag is ours
  rigid.setFriction(kDefaultFriction);
  rigid.setRestitution(0);
  rigid.setSleepingThresholds(kSleepLinear, kSleepAngular);
  int group, mask;
  if (b.kinematic) {
    rigid.setMassProps(0, btVector3(0, 0, 0));
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.forceActivationState(DISABLE_DEACTIVATION);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setCcdMotionThreshold(0);
    // Bullet tests a pair only if each side's mask accepts the other's group. Kinematic bodies
    // thus meet dynamic ones, but neither static colliders nor each other.
    group = kGroupStatic;
    mask = kGroupDynamic;
  } else {
    rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setMassProps(usable_mass(b.mass), body_inertia(b));
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0);
    // Continuous collision only where a sphere about the body's origin sits inside its shape.
    const PhysicsCollider* only = nullptr;
    if (b.compound->getNumChildShapes() == 1)
      for (const PhysicsCollider* s : b.solids)
        if (s->child == 0) only = s;
    // With a min_extent of 0.4, the shape may sit less than 0.1 from the body's origin; Bullet
    // then sweeps a sphere of radius 0.32 in steps that move the body more than 0.4. A threshold
    // of zero turns the sweep off.
    if (only && only->min_extent > 0 && only->local.getOrigin().length() < 0.25f * only->min_extent) {
      rigid.setCcdMotionThreshold(only->min_extent);
      rigid.setCcdSweptSphereRadius(0.8f * only->min_extent);
    } else {
      rigid.setCcdMotionThreshold(0);
    }
    group = kGroupDynamic;
    mask = kGroupDynamic | kGroupStatic;
  }
  // setMassProps changes only the inertia in the body's own axes. The world tensor, which
  // step_wheels and apply_forces read, follows here.
  rigid.updateInertiaTensor();
  rigid.setLinearFactor(b.linear_factor());
  rigid.setAngularFactor(b.angular_factor());
  bullet_->world.addRigidBody(&rigid, group, mask);
  b.in_world = true;
}

// ---------------------------------------------------------------------------------------------
// Transforms and settings into the simulation

void PhysicsWorld::Impl::sync(bool settings) {
  for (size_t i = 0; i < bodies_.size(); ++i) sync_body(*bodies_[i]);
  // In registration order, as a look at every collider would meet them. Colliders whose only
  // change is a setting wait for the step; so do those a query need not look at.
  std::swap(dirty_, dirty_batch_);
  // Working on a swapped-out batch lets colliders be queued during the loop without growing the
  // vector being walked. Sorting by serial makes the order independent of which collider was
  // written first.
  std::sort(dirty_batch_.begin(), dirty_batch_.end(),
            [](const PhysicsCollider* a, const PhysicsCollider* b) { return a->serial < b->serial; });
  for (PhysicsCollider* s : dirty_batch_) {
    if (settings || s->fresh || s->transform->world_version() != s->seen_version) {
      sync_collider(*s);
      // Cleared only after the sync: a build inside it may call enqueue over a shape problem,
      // which sync_collider has reported by now, so that request should come to nothing.
      s->queued = false;
    } else {
      dirty_.push_back(s);
    }
  }
  dirty_batch_.clear();
  // Until a step has run, a fresh collider in the queue is looked at by every sync, even if only
  // its settings changed.
  if (settings) {
    for (PhysicsCollider* s : fresh_) s->fresh = false;
    fresh_.clear();
  }
}

void PhysicsWorld::Impl::sync_body(PhysicsBody& b) {
  Rigidbody& rb = *b.component;
  btRigidBody& rigid = *b.rigid;
  if (rb.is_kinematic_ != b.kinematic) {
    b.kinematic = rb.is_kinematic_;
    b.mass = rb.mass_;
    b.constraints = rb.constraints_;
    rebuild_body(b);
  } else {
    if (rb.mass_ != b.mass) {
      b.mass = rb.mass_;
      // A kinematic body keeps mass zero in Bullet; its new mass counts once rebuild_body makes it
      // dynamic.
      if (b.dynamic()) {
        rigid.setMassProps(usable_mass(b.mass), body_inertia(b));
        rigid.updateInertiaTensor();
      }
    }
    if (rb.constraints_ != b.constraints) {
      b.constraints = rb.constraints_;
      rigid.setLinearFactor(b.linear_factor());
      rigid.setAngularFactor(b.angular_factor());
    }
  }
  const Transform& t = rb.transform();
  uint64_t version = t.world_version();
  // write_back stores the version its own writes produce, so only a change made elsewhere gets
  // past this line.
  if (version == b.written_version) return;
  b.written_version = version;
  // Moved by the game: a teleport that keeps the velocity.
  btTransform pose = to_bt(t.position(), t.rotation());
  if (same_pose(pose, rigid.getWorldTransform())) return;
  rigid.setWorldTransform(pose);
  // Both poses are set, as Bullet would take a gap between them for movement.
  rigid.setInterpolationWorldTransform(pose);
  if (b.dynamic()) rigid.activate();
  bullet_->world.updateSingleAabb(&rigid);
}

void PhysicsWorld::Impl::sync_collider(PhysicsCollider& s) {
  refresh_collider(s);
  if (s.problem) {
    log_.warning(std::string(s.component->type_name()) + " on " + s.component->game_object().path() + " " + s.problem +
                 "; it collides with nothing");
    s.problem = nullptr;
  }
}

void PhysicsWorld::Impl::refresh_collider(PhysicsCollider& s) {
  const Transform& t = *s.transform;
  uint64_t version = t.world_version();
  bool moved = version != s.seen_version;
  // The scale is computed only after a move, since it cannot change without a new world version. A
  // changed scale makes the settings differ, and so leads to a new shape.
  ShapeSettings now = read_settings(*s.component, s.kind, moved ? t.lossy_scale() : s.settings.scale);
  if (!(now == s.settings)) {
    detach(s);
    build(s);
    return;
  }
  if (!moved) return;
  s.seen_version = version;
  Rigidbody* rb = s.component->game_object().get_component_in_parent<Rigidbody>();
  PhysicsBody* owner = rb ? rb->body_ : nullptr;
  if (owner != s.body) {  // moved into or out of a body's hierarchy
    detach(s);
    build(s);
    return;
  }
  if (s.body && !s.trigger()) {
    btTransform local = local_in_body(s, *s.body);
    // When the whole body moves, its colliders get new versions but keep their place in it, and
    // the compound is left alone. Only a collider shifted relative to the body goes further.
    if (!same_pose(local, s.local)) {
      s.local = local;
      if (s.child >= 0) {
        s.body->compound->updateChildTransform(s.child, local, true);
        bullet_->world.updateSingleAabb(s.body->rigid.get());
      }
    }
  }
  if (s.object) {
    btTransform pose = s.transform_pose();
    if (!same_pose(pose, s.object->getWorldTransform())) {
      s.object->setWorldTransform(pose);
      world_of(s).updateSingleAabb(s.object.get());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::step(float dt) {
  // Written this way round so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  sync(true);
  // Wheels come after sync because their rays need current poses, and before apply_forces because
  // that is what uses up the forces they add.
  step_wheels(dt);
  for (auto& b : bodies_) {
    b->sweep_from = b->rigid->getWorldTransform();
    if (b->dynamic())
      apply_forces(*b, dt);
    else
      b->clear_pending();
  }
  bullet_->world.stepSimulation(dt, 0);  // no substeps: one step of exactly dt
  for (auto& b : bodies_)
    if (b->dynamic()) write_back(*b);
  // Enters are collected from all bodies before any is dispatched, so whatever dispatch sets off
  // cannot disturb the loop over bodies_, and every pose has been written back by then.
  enters_.clear();
  for (auto& b : bodies_) find_trigger_enters(*b, enters_);
  dispatch(enters_);
}

void PhysicsWorld::Impl::apply_forces(PhysicsBody& b, float dt) {
  btRigidBody& rigid = *b.rigid;
  // A push wakes the body. One that sleeps on gets no gravity either, or it would gather speed
  // while Bullet leaves it at rest.
  if (b.has_pending()) rigid.activate();
  if (!rigid.isActive()) {
    b.clear_pending();
    return;
  }
  const Rigidbody& rb = *b.component;
  float mass = usable_mass(b.mass);
  // Impulses and velocity changes count in full, forces and accelerations by the length of the
  // step. With mass 2, impulse 4, force 10, acceleration 1 and dt 0.02, dv is 4 / 2 + (10 / 2 + 1)
  // * 0.02 = 2.12.
  Vec3 dv = b.velocity_change + b.impulse / mass + (b.force / mass + b.acceleration) * dt;
  if (rb.use_gravity_) dv += gravity * dt;
  btVector3 v = (rigid.getLinearVelocity() + to_bt(dv)) * b.linear_factor();
  // Dividing keeps strong drag stable: a drag of 1000 at dt 0.02 divides the speed by 21, where
  // multiplying by 1 - 20 would throw the body backwards.
  if (rb.drag_ > 0) v /= 1 + rb.drag_ * dt;
  btVector3 w = rigid.getAngularVelocity() +
                rigid.getInvInertiaTensorWorld() * to_bt(b.torque * dt + b.angular_impulse) +
                to_bt(b.angular_velocity_change + b.angular_acceleration * dt);
  w *= b.angular_factor();
  if (rb.angular_drag_ > 0) w /= 1 + rb.angular_drag_ * dt;
  rigid.setLinearVelocity(v);
  rigid.setAngularVelocity(w);
  b.clear_pending();
}

void PhysicsWorld::Impl::write_back(PhysicsBody& b) {
  btRigidBody& rigid = *b.rigid;
  Rigidbody& rb = *b.component;
  rb.velocity_ = from_bt(rigid.getLinearVelocity());
  rb.angular_velocity_ = from_bt(rigid.getAngularVelocity());
  btTransform now = rigid.getWorldTransform();
  // Compared exactly, so a body at rest writes nothing and its transform keeps its version.
  // Position and rotation are judged apart, and a body that only slides keeps its rotation
  // untouched.
  bool moved = now.getOrigin() != b.sweep_from.getOrigin();
  bool turned = now.getRotation() != b.sweep_from.getRotation();
  if (turned && (b.constraints & kFreezeRotation) == kFreezeRotation) {
    // Renormalising an unchanged rotation must not creep: frozen stays bit-exact.
    now.setRotation(b.sweep_from.getRotation());
    rigid.setWorldTransform(now);
    rigid.setInterpolationWorldTransform(now);
    turned = false;
  }
  if (!moved && !turned) return;
  Transform& t = rb.transform();
  if (moved) t.set_position(from_bt(now.getOrigin()));
  if (turned) t.set_rotation(from_bt(now.getRotation()));
  // Without this, the next sync_body would take the step's own result for a teleport by the game.
  b.written_version = t.world_version();
  // Triggers riding on the body follow at once, for this step's overlap tests.
  for (PhysicsCollider* s : b.triggers) {
    if (!s->object) continue;
    s->object->setWorldTransform(s->transform_pose());
    world_of(*s).updateSingleAabb(s->object.get());
    // Marks the new pose as seen, so the next refresh_collider does not place the trigger a second
    // time.
    s->seen_version = s->component->transform().world_version();
  }
}

}  // namespace sw
