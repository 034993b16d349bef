// A bear that walks up the course towards the rider and attacks when the rider passes close by.
#pragma once

#include <memory>

#include "platform/animation.h"
#include "platform/object.h"

namespace sw {

class bear_handle : public Behaviour {
 public:
  static constexpr const char* type_name = "bear_handle";
  static void describe(TypeBuilder<bear_handle>& t);

  Ref<GameObject> banda;                  // the rider
  bool donee = false;                     // attacking: stands still and faces the rider
  bool chuss = false;                     // the reset sequence wpp is pending
  Ref<Animation> anim;                    // the bear's animation player
  std::shared_ptr<AnimationClip> walk;    // walking clip
  std::shared_ptr<AnimationClip> attack;  // attack clip
  Vec3 opos;                              // local start position, restored at every reset

  void start() override;
  void update() override;
  // Five seconds after the rider came into the window: back to the start, walking.
  virtual Sequence wpp();
  virtual void chokus();
};

}  // namespace sw
