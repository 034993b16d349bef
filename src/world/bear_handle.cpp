/*
 * Runs the bear's repeating cycle of walking, attacking and returning to its start. update() does
 * the walking, begins the attack and launches wpp(), which later clears both flags so the cycle
 * can begin again. The five seconds count from the bear entering the z window, even when the rider
 * is too far aside to be attacked.
 */
#include "world/bear_handle.h"

#include "platform/time.h"

namespace sw {

namespace {
constexpr float kWindowZ = 45;   // the rider is this close in z: the 5-second cycle starts
constexpr float kAttackX = 30;   // and this close across the slope: the bear attacks
constexpr float kWalkSpeed = 8;  // units per second, against the rider's direction
constexpr double kCycleSeconds = 5;
}  // namespace

void bear_handle::describe(TypeBuilder<bear_handle>& t) {
  t.field("banda", &bear_handle::banda)
      .field("donee", &bear_handle::donee)
      .field("chuss", &bear_handle::chuss)
      .field("anim", &bear_handle::anim)
      .field("walk", &bear_handle::walk)
      .field("attack", &bear_handle::attack)
      .field("opos", &bear_handle::opos)
      .method("wpp", &bear_handle::wpp)
      .method("chokus", &bear_handle::chokus);
}

void bear_handle::start() { opos = transform().local_position(); }

void bear_handle::update() {
  if (!banda) return;
  Transform& self = transform();
  const Transform& rider = banda->transform();
  if (!donee) {
    // With the rider at x 0 and z 100, a bear at x 29 and z 144 attacks, but one at x 30 walks on.
    if (self.position().z < rider.position().z + kWindowZ && rider.position().x < self.position().x + kAttackX &&
        rider.position().x > self.position().x - kAttackX) {
      donee = true;
      chokus();
    } else {
      self.translate({0, 0, -kWalkSpeed * time().delta()});
    }
  }
  // Tested again instead of using an else, so the bear already turns in the frame its attack
  // begins.
  if (donee) self.look_at(rider.position(), Vec3::up());
  // Without chuss, a further reset would be started on every frame the bear spends in the window.
  if (!chuss && self.position().z < rider.position().z + kWindowZ) {
    chuss = true;
    start_sequence(wpp());
  }
}

Sequence bear_handle::wpp() {
  co_await seconds(kCycleSeconds);
  if (anim) {
    anim->clip = walk;
    anim->play();
  }
  donee = false;
  transform().set_local_position(opos);
  chuss = false;
}

void bear_handle::chokus() {
  if (!anim) return;
  anim->clip = attack;
  anim->play();
}

}  // namespace sw
