// Hears of every change of one transform's world pose, its own or one through a parent. Engine
// systems that mirror poses (the physics world) keep their lists of moved objects with it.
#pragma once

#include "platform/transform.h"

namespace sw {

class TransformObserver {
 public:
  TransformObserver() = default;
  TransformObserver(const TransformObserver&) = delete;
  TransformObserver& operator=(const TransformObserver&) = delete;

  // Observes `t` from now on (and nothing else).
  void observe(Transform& t);
  void stop_observing();

  // Called from inside the change: record it, do not touch the transform tree.
  virtual void pose_changed() = 0;

 protected:
  ~TransformObserver() { stop_observing(); }

 private:
  friend class Transform;
  Transform* observed_ = nullptr;
  TransformObserver* next_ = nullptr;  // the next observer of the same transform
};

}  // namespace sw
