// The ghost: the best ride on this course, as its recorded track went, ridden beside the player
// step for step with the ride's clock (its physics steps). It is only drawn: no collider, no
// body, no sound, so it never touches the ride. When the camera cannot see it, a small marker at
// the edge of the view says where it is and how far, ahead or behind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/gui.h"
#include "platform/object.h"
#include "ride/rules/recording.h"

namespace sw {

class ghost_rider : public Behaviour {
 public:
  static constexpr const char* type_name = "ghost_rider";
  static void describe(TypeBuilder<ghost_rider>& t);

  Ref<GameObject> view;             // the camera the player sees through
  Ref<GameObject> rider;            // the player, whom the gap is measured from
  std::shared_ptr<Texture> marker;  // the off-screen marker
  GuiStyle marker_text;             // the gap beside it
  float native_width = 1280;        // the GUI canvas the marker is placed on
  float native_height = 800;
  bool vr = false;    // the marker in each eye
  int32_t step = 0;   // the physics step of its ride that it shows
  float gap = 0;      // world units the ghost is ahead (negative: behind)
  float side = 0;     // units it is to the right of the view's middle (negative: left)
  bool seen = false;  // in the camera's view this frame

  // Rides the track of a ride whose go signal came at go_step; with none it stays hidden.
  void follow(std::vector<TrackPoint> track, int32_t go_step);
  bool following() const { return !track_.empty(); }
  // The ride it rides beside has taken `steps` physics steps, its go signal at `go_step` (-1: not
  // yet): it waits at the start until then, and goes as many steps past its own go.
  void ride_to(int32_t steps, int32_t go_step);

  void late_update() override;
  void on_gui() override;

 private:
  Vec3 point_at(int32_t fixed_step) const;

  std::vector<TrackPoint> track_;
  int32_t go_ = -1;  // the step of its own ride's go signal
};

}  // namespace sw
