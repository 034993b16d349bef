// A public field whose every write its owner hears of: it reads as its value and is written by
// assignment only, so no change can slip past (a collider's shape settings, say, which the
// physics world rebuilds from only when they change).
//
//   collider.size = {2, 1, 2};       // the owner is told
//   Vec3 size = collider.size;       // reads as the value
//   float width = collider.size.get().x;
#pragma once

#include <utility>

namespace sw {

class WatchedOwner {
 public:
  // A watched field of this object has been written.
  virtual void field_written() = 0;

 protected:
  ~WatchedOwner() = default;
};

template <class T>
class Watched {
 public:
  using value_type = T;
  explicit Watched(WatchedOwner& owner, T value = T()) : owner_(&owner), value_(std::move(value)) {}
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched& other) { return *this = other.value_; }
  Watched& operator=(T value) {
    value_ = std::move(value);
    owner_->field_written();
    return *this;
  }

  operator const T&() const { return value_; }
  const T& get() const { return value_; }

  // Where reflection (the scene loader) writes the value in place: only while the owner is being
  // built and takes part in nothing yet.
  T* reflected_value() { return &value_; }

 private:
  WatchedOwner* owner_;
  T value_;
};

}  // namespace sw
