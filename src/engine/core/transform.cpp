/*
 * Keeps a tree of transforms whose world pose is a cache filled on demand. Setters store local
 * values and call mark_dirty, which flags the subtree and tells observers; getters call
 * update_world, which brings the ancestors up to date first. Setters for world values convert into
 * the parent's space and go through the local ones. Observers hang on a transform as a linked list
 * threaded through the observers themselves, so neither side owns the other.
 */
#include "platform/transform.h"

#include <algorithm>

#include "engine/core/transform_observer.h"
#include "engine/core/world.h"
#include "platform/object.h"

namespace sw {

Transform::~Transform() {
  while (observers_) observers_->stop_observing();
}

// Runs in full even when already dirty, so each change bumps the version and reaches the observers
// of the whole subtree. next_ is read after pose_changed returns, so an observer must not stop
// observing inside it.
void Transform::mark_dirty() {
  world_dirty_ = true;
  ++world_version_;
  for (TransformObserver* o = observers_; o; o = o->next_) o->pose_changed();
  for (Transform* c : children_) c->mark_dirty();
}

void Transform::update_world() const {
  if (!world_dirty_) return;
  if (parent_) {
    // The parent goes first because its cached rotation and matrix are read directly below.
    parent_->update_world();
    world_rotation_ = (parent_->world_rotation_ * local_rotation_).normalized();
    world_position_ = parent_->world_matrix_.transform_point(local_position_);
    world_matrix_ = parent_->world_matrix_ * Mat4::trs(local_position_, local_rotation_, local_scale_);
  } else {
    world_rotation_ = local_rotation_;
    world_position_ = local_position_;
    world_matrix_ = Mat4::trs(local_position_, local_rotation_, local_scale_);
  }
  world_dirty_ = false;
}

void Transform::set_local_position(Vec3 p) {
  local_position_ = p;
  mark_dirty();
}
void Transform::set_local_rotation(Quat q) {
  local_rotation_ = q.normalized();
  mark_dirty();
}
void Transform::set_local_scale(Vec3 s) {
  local_scale_ = s;
  mark_dirty();
}

Vec3 Transform::position() const {
  update_world();
  return world_position_;
}
Quat Transform::rotation() const {
  update_world();
  return world_rotation_;
}
const Mat4& Transform::local_to_world() const {
  update_world();
  return world_matrix_;
}
Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = scale(s, p->local_scale_);
  return s;
}

void Transform::set_position(Vec3 p) { set_local_position(parent_ ? parent_->inverse_transform_point(p) : p); }

// World rotation is parent * local, so the parent's inverse on the left gives the local part.
void Transform::set_rotation(Quat q) { set_local_rotation(parent_ ? parent_->rotation().inverse() * q : q); }

Vec3 Transform::transform_point(Vec3 local) const { return local_to_world().transform_point(local); }

// Undoes the chain from the root down, then this transform's translation, rotation and scale. With
// position 10, scale 2 and no rotation or parent, world x 14 gives (14 - 10) / 2 = 2. An axis
// scaled to zero gives 0 instead of a division by zero.
Vec3 Transform::inverse_transform_point(Vec3 world) const {
  Vec3 p = world;
  if (parent_) p = parent_->inverse_transform_point(world);
  p = local_rotation_.inverse() * (p - local_position_);
  auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safe_div(p.x, local_scale_.x), safe_div(p.y, local_scale_.y), safe_div(p.z, local_scale_.z)};
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  Vec3 dir = target - position();
  if (dir.sqr_length() < 1e-12f) return;
  set_rotation(Quat::look_rotation(dir, world_up));
}

void Transform::rotate(Vec3 own_axis, float degrees) {
  set_local_rotation(local_rotation_ * Quat::angle_axis(degrees, own_axis));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->is_child_of(*this)) return;  // would make a cycle
  // Taken before the links change, while the old parent still defines the pose.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Position and rotation are kept, but local scale is not adjusted. The fields are written
  // directly so that the one mark_dirty below covers both.
  if (keep_world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(wp) : wp;
    local_rotation_ = parent_ ? (parent_->rotation().inverse() * wr).normalized() : wr;
  }
  mark_dirty();
  owner_->world().on_active_changed(*owner_);
}

bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

// Tries each child of a matching name: for "a/b", a second "a" is searched when the first has no
// "b".
Transform* Transform::find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_->name() != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* hit = c->find(path.substr(slash + 1))) return hit;
  }
  return nullptr;
}

void TransformObserver::observe(Transform& t) {
  stop_observing();
  observed_ = &t;
  next_ = t.observers_;
  t.observers_ = this;
}

void TransformObserver::stop_observing() {
  if (!observed_) return;
  // Walks the links rather than the nodes, so removing the head needs no special case.
  TransformObserver** link = &observed_->observers_;
  while (*link != this) link = &(*link)->next_;
  *link = next_;
  observed_ = nullptr;
  next_ = nullptr;
}

void Transform::unlink() {
  parent_ = nullptr;
  children_.clear();
}

}  // namespace sw
