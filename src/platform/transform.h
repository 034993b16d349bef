// Position, rotation and scale of a scene object, in a parent/child hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace sw {

class GameObject;
class TransformObserver;  // engine side: told of every change of the world pose

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return *owner_; }

  // Local values are relative to the parent.
  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);
  void set_local_euler_angles(Vec3 e) { set_local_rotation(Quat::euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);
  void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  // Local point to world space: scale, rotation and position applied, up the hierarchy.
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  const Mat4& local_to_world() const;

  // Turns the forward axis towards a world point, the up axis towards world_up.
  void look_at(Vec3 target, Vec3 world_up = Vec3::up());
  // Turns about one of the object's own axes (x, y or z in local space), degrees.
  void rotate(Vec3 own_axis, float degrees);
  void translate(Vec3 world_delta) { set_position(position() + world_delta); }

  Transform* parent() const { return parent_; }
  // Keeps the world pose when keep_world is true.
  void set_parent(Transform* parent, bool keep_world = true);
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform& child(int i) const { return *children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* find(std::string_view path) const;  // "Child/Grandchild"
  bool is_child_of(const Transform& other) const;

  // Bumped whenever this object's world pose changes (also through a parent).
  uint64_t world_version() const { return world_version_; }

 private:
  friend class World;
  friend class TransformObserver;
  void unlink();  // forgets parent and children; only while a whole tree is destroyed
  void mark_dirty();
  void update_world() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_ = Vec3::one();
  uint64_t world_version_ = 1;
  TransformObserver* observers_ = nullptr;  // first of a list linked through the observers
  mutable bool world_dirty_ = true;         // cached world values need recomputing
  mutable Vec3 world_position_;
  mutable Quat world_rotation_;
  mutable Mat4 world_matrix_;
};

}  // namespace sw
