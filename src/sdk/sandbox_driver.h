// The ads sandbox's own per-frame behaviour: runs the main-thread executor and due deliveries.
#pragma once

#include <memory>

#include "platform/object.h"

namespace sw {

class AdsSandbox;

class AdsSandboxDriver : public Behaviour {
 public:
  static constexpr const char* type_name = "AdsSandboxDriver";
  static void describe(TypeBuilder<AdsSandboxDriver>&) {}

  void set_sandbox(std::weak_ptr<AdsSandbox> sandbox) { sandbox_ = std::move(sandbox); }
  void update() override;

 private:
  std::weak_ptr<AdsSandbox> sandbox_;
};

}  // namespace sw
