// Lays out the hurdles and flags of the course segment it sits on: when the ride starts, and again
// each time the segment leapfrogs ahead, so every pass of a segment is new. Each run draws a course
// of its own from the shared generator, so a run's --seed gives back its course too.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/object.h"

namespace sw {

class course_layout : public Behaviour {
 public:
  static constexpr const char* type_name = "course_layout";
  static void describe(TypeBuilder<course_layout>& t);

  int32_t seed = 1;                       // the segment's own, mixed with the run's draw
  float start_clear = 0;                  // the first layout leaves the lane empty before this local z
  Ref<GameObject> flags;                  // flag row at the segment's origin: its children go on the route
  std::vector<Ref<GameObject>> keep_out;  // dangers the route keeps away from (the bear, the creature)
  float keep_out_width = 24;              // the route passes at least this far aside of each danger
  float keep_out_ahead = 200;             // and from this far before it in z (a bear walks up the slope)
  int32_t pass = 0;                       // layouts made so far

  void update() override;

 private:
  void lay_out();
  std::optional<uint32_t> run_draw_;  // taken in the first frame, after every start has drawn
  Vec3 laid_at_;                      // the segment's local position at the last layout
};

}  // namespace sw
