/*
 * Turns the camera toward the target each frame, or holds its starting pose under reduce_motion,
 * and restarts the lap in both cases. start() records the poses that update() later restores.
 * Without lat, update() does nothing.
 */
#include "frontend/menu_cam.h"

#include "game/pref_keys.h"
#include "platform/physics.h"
#include "platform/prefs.h"

namespace sw {

namespace {
// Compared with the target's world z: at -3400 the lap goes on, at -3399 it ends.
constexpr float kLoopEndZ = -3400;
constexpr Vec3 kRiderStart{1643, -494.95f, -4440};

void put_back(GameObject& object, Vec3 position) {
  object.transform().set_position(position);
  // Otherwise a body would carry its speed into the next lap.
  if (auto* body = object.get_component<Rigidbody>()) body->set_velocity(Vec3::zero());
}
}  // namespace

void menu_cam::describe(TypeBuilder<menu_cam>& t) {
  t.field("lat", &menu_cam::lat)
      .field("lawaris1", &menu_cam::lawaris1)
      .field("lawaris2", &menu_cam::lawaris2)
      .field("temp1", &menu_cam::temp1)
      .field("temp2", &menu_cam::temp2);
}

void menu_cam::start() {
  if (lawaris1) temp1 = lawaris1->transform().position();
  if (lawaris2) temp2 = lawaris2->transform().position();
  if (lat) transform().look_at(lat->transform().position(), Vec3::up());
  // Taken after look_at, so the held pose already faces the target's starting position.
  still_at = transform().position();
  still_rotation = transform().rotation();
}

void menu_cam::update() {
  if (!lat) return;
  // With less motion the view stays where it started: no sway with the rider, no turning after
  // it; the riders still go by.
  if (prefs().get_int(pref::reduce_motion, 0)) {
    transform().set_position(still_at);
    transform().set_rotation(still_rotation);
  } else {
    transform().look_at(lat->transform().position(), Vec3::up());
  }
  if (!(lat->transform().position().z > kLoopEndZ)) return;
  // Moving the parent carries lat back too, which ends the condition above.
  if (Transform* rider = lat->transform().parent()) put_back(rider->game_object(), kRiderStart);
  if (lawaris1) put_back(*lawaris1, temp1);
  if (lawaris2) put_back(*lawaris2, temp2);
}

}  // namespace sw
