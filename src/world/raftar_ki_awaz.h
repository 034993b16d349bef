// The sound of the ride's speed: a loop of wind and rolling on its own source, louder and higher
// the faster the rider goes, silent at rest (the mission screen, a stopped run). The sound
// switch and the pause reach it through the listener volume, like every sound.
#pragma once

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace sw {

class raftar_ki_awaz : public Behaviour {
 public:
  static constexpr const char* type_name = "raftar_ki_awaz";
  static void describe(TypeBuilder<raftar_ki_awaz>& t) {
    t.field("rb", &raftar_ki_awaz::rb)
        .field("asource", &raftar_ki_awaz::asource)
        .field("tez_raftar", &raftar_ki_awaz::tez_raftar)
        .field("tez_awaz", &raftar_ki_awaz::tez_awaz)
        .field("kam_pitch", &raftar_ki_awaz::kam_pitch)
        .field("tez_pitch", &raftar_ki_awaz::tez_pitch)
        .require({"rb"});
  }
  Ref<Rigidbody> rb;         // the rider's body, whose speed it follows
  Ref<AudioSource> asource;  // the looping source; its object's own when the scene names none
  float tez_raftar = 85;     // speed (units per second) at which the loop is at its loudest and highest
  float tez_awaz = 0.8f;     // volume at that speed; it grows with the square of the speed
  float kam_pitch = 0.7f;    // pitch at rest
  float tez_pitch = 1.2f;    // pitch at that speed

  void start() override;
  void update() override;
};

}  // namespace sw
