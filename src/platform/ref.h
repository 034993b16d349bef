// A non-owning reference to a scene object or component that can tell when its target is gone.
#pragma once

#include <memory>

namespace sw {

// Shared by everything a Ref can point at; expires when the target is destroyed.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<char> token() const { return token_; }
  void end() { token_.reset(); }
  bool ended() const { return !token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) *this = Ref(*target);
  }
  Ref(T& target) : ptr_(&target), life_(target.lifetime().token()) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.get()), life_(other.token()) {}

  // False when empty or when the target has been destroyed.
  bool alive() const { return ptr_ != nullptr && !life_.expired(); }
  explicit operator bool() const { return alive(); }
  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  std::weak_ptr<char> token() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace sw
