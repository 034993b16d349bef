/*
 * Turns the object by dragging one finger. On each frame that is not paused, update() has
 * MouseLook() go through the touches: one that begins in the zone becomes the tracked finger, and
 * its movement, scaled by FixTouchDelta(), turns the yaw directly or adds to a limited pitch
 * total. Recoil() adds to the same total, so in the pitch modes it shows at the tracked finger's
 * next step.
 */
#include "world/fps_mose_look.h"

#include <cmath>

#include "platform/screen.h"
#include "platform/time.h"

namespace sw {

void FPSMoseLook::describe(TypeBuilder<FPSMoseLook>& t) {
  t.field("axes", &FPSMoseLook::axes)
      .field("sensitivity", &FPSMoseLook::sensitivity)
      .field("sensitivityX", &FPSMoseLook::sensitivityX)
      .field("sensitivityY", &FPSMoseLook::sensitivityY)
      .field("minimumY", &FPSMoseLook::minimumY)
      .field("maximumY", &FPSMoseLook::maximumY)
      .field("rotationY", &FPSMoseLook::rotationY)
      .field("touchZoneMouse", &FPSMoseLook::touchZoneMouse)
      .field("lastFingerId", &FPSMoseLook::lastFingerId)
      .method("MouseLook", &FPSMoseLook::MouseLook);
}

void FPSMoseLook::awake() {
  touchZoneMouse = {0, 0, static_cast<float>(screen().width()), static_cast<float>(screen().height())};
  // An unknown density (0) counts as low.
  if (screen().dpi() < kLowDensityDpi) sensitivity = kLowDensitySensitivity;
}

void FPSMoseLook::update() {
  if (time().time_scale() < 0.01f) return;  // paused
  MouseLook();
  // Copied after the look, so a changed sensitivity is first felt one look step later.
  sensitivityX = sensitivity;
  sensitivityY = sensitivity;
}

void FPSMoseLook::MouseLook() {
  float height = static_cast<float>(screen().height());
  for (const Touch& touch : input().touches()) {
    // Touch y is flipped to match the zone, which counts from the top: on a screen 1000 high, 200
    // becomes 800.
    Vec2 p{touch.position.x, height - touch.position.y};
    if (touchZoneMouse.contains(p) && touch.phase == TouchPhase::Began) {
      // A new touch takes over even from a finger still down, and its pitch starts from 0.
      rotationY = 0;
      lastFingerId = touch.finger_id;
    }
    if (touch.finger_id != lastFingerId) continue;
    // Let go before the turn below, so the finger's last movement still counts.
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) lastFingerId = -1;
    Vec2 d = FixTouchDelta(touch);
    if (axes == RotationAxes::MouseX) {
      transform().rotate(Vec3::up(), d.x * sensitivityX);
    } else {
      // The total itself is clamped, so dragging back from a limit acts at once: 78 plus 2 pixels
      // at sensitivity 4 gives 80, not 86.
      rotationY = clamp(rotationY + d.y * sensitivityY, minimumY, maximumY);
      transform().set_local_euler_angles({-rotationY, transform().local_euler_angles().y, 0});
    }
  }
}

Vec2 FPSMoseLook::FixTouchDelta(const Touch& touch) {
  // A touch reported in no time at all (or an overflow) keeps its raw movement.
  float ratio = touch.delta_time != 0 ? time().delta() / touch.delta_time : 1.0f;
  if (!std::isfinite(ratio)) ratio = 1;
  // Ten pixels reported over 0.02 s count as 5 in a frame of 0.01 s.
  return touch.delta_position * ratio;
}

}  // namespace sw
