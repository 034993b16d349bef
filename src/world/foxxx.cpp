/*
 * Moves a chasing fox in two parts: the per-frame update sets its speed from the gap to the rider,
 * keeps it near the rider's x and moves it on, and the physics step puts it at ground height.
 */
#include "world/foxxx.h"

#include "game/object_names.h"
#include "platform/time.h"

namespace sw {

namespace {
constexpr float kCatchUpGap = 30;  // further behind than this: speed up
constexpr float kSpeedUp = 15;     // units per second per second
constexpr float kSlowDown = 20;    // likewise
constexpr float kMinSpeed = 30;
constexpr float kMaxSpeed = 200;
constexpr float kLane = 10;  // greatest distance from the rider's x
constexpr float kGroundRay = 100;
const Vec3 kRayStart{0, 0.2f, 0};  // own space, just above the feet
}  // namespace

void foxxx::describe(TypeBuilder<foxxx>& t) {
  t.field("mard", &foxxx::mard).field("dis", &foxxx::dis).field("speed", &foxxx::speed).field("Hit", &foxxx::Hit);
}

void foxxx::update() {
  if (!mard) return;
  Transform& self = transform();
  const Transform& rider = mard->transform();
  float dt = time().delta();
  dis = rider.position().z - self.position().z;
  // With dt 0.02 and speed 50, a gap of 40 gives 50.3 and a gap of 10 gives 49.6.
  speed = clamp(speed + dt * (dis > kCatchUpGap ? kSpeedUp : -kSlowDown), kMinSpeed, kMaxSpeed);
  Vec3 p = self.position();
  float rx = rider.position().x;
  self.set_position({clamp(p.x, rx - kLane, rx + kLane), p.y, p.z});
  self.translate({0, 0, dt * speed});
}

void foxxx::fixed_update() {
  Transform& self = transform();
  Vec3 origin = self.transform_point(kRayStart);
  if (!physics().raycast(origin, Vec3::down(), Hit, kGroundRay)) return;
  const GameObject* ground = Hit.object();
  // Over anything but terrain the height stays, so the fox is not lifted onto other objects.
  if (!ground || ground->name() != object_name::terrain) return;
  Vec3 p = self.position();
  self.set_position({p.x, Hit.point.y, p.z});
}

}  // namespace sw
