/*
 * Describes the render components' fields to the type registry and holds the head tracking of the
 * stereo camera. Tracking adds up the device's turn rate frame by frame into two rotations, one
 * about the upright axis and one about the head's own axes, and sets them around the rotation the
 * transform had before. That earlier rotation is restored on a reset and on disabling.
 */
#include "engine/render/view_cover.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/time.h"

namespace sw {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("field_of_view", &Camera::field_of_view)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("clear", &Camera::clear)
      .field("background", &Camera::background)
      .field("viewport", &Camera::viewport)
      .field("depth", &Camera::depth);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh)
      .field("materials", &MeshRenderer::materials)
      .field("far_mesh", &MeshRenderer::far_mesh)
      .field("far_distance", &MeshRenderer::far_distance)
      .field("fade_distance", &MeshRenderer::fade_distance);
}

void Light::describe(TypeBuilder<Light>& t) {
  t.field("type", &Light::light_type).field("color", &Light::color).field("intensity", &Light::intensity);
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
  t.field("ambient", &RenderSettings::ambient)
      .field("fog", &RenderSettings::fog)
      .field("fog_color", &RenderSettings::fog_color)
      .field("fog_start", &RenderSettings::fog_start)
      .field("fog_end", &RenderSettings::fog_end)
      .field("sky_top", &RenderSettings::sky_top)
      .field("sky_horizon", &RenderSettings::sky_horizon)
      .field("sky_bottom", &RenderSettings::sky_bottom);
}

void StereoCamera::describe(TypeBuilder<StereoCamera>& t) {
  t.field("eye_separation", &StereoCamera::eye_separation)
      .field("distortion", &StereoCamera::distortion)
      .field("distortion_k1", &StereoCamera::distortion_k1)
      .field("distortion_k2", &StereoCamera::distortion_k2)
      .field("head_tracking", &StereoCamera::head_tracking)
      .field("canvas_distance", &StereoCamera::canvas_distance)
      .field("canvas_fill", &StereoCamera::canvas_fill);
}

// Before the first turn rest_ is not in force, so the transform is left alone. Tracking stays on
// afterwards, and the next turn starts again from rest_.
void StereoCamera::reset_head() {
  yaw_ = tilt_ = Quat::identity();
  if (tracking_) transform().set_local_rotation(rest_);
}

void StereoCamera::on_enable() {
  rest_ = transform().local_rotation();
  yaw_ = tilt_ = Quat::identity();
  tracking_ = false;
  last_tap_.reset();
}

void StereoCamera::on_disable() {
  // Give the view back as it was before the head turned it.
  if (tracking_) transform().set_local_rotation(rest_);
  tracking_ = false;
}

// True for the R key or for two touches that begin within kDoubleTapSeconds of each other. The
// whole list is walked even after a hit, so that last_tap_ is right for the next frame. A touch
// with an earlier time than the last one starts a new pair.
bool StereoCamera::recentre_asked() {
  bool asked = input().key_down(Key::R);
  for (const Touch& t : input().touches()) {
    if (t.phase != TouchPhase::Began) continue;
    if (last_tap_ && t.time >= *last_tap_ && t.time - *last_tap_ <= kDoubleTapSeconds) {
      asked = true;
      last_tap_.reset();  // a third tap starts the next pair
    } else {
      last_tap_ = t.time;
    }
  }
  return asked;
}

void StereoCamera::update() {
  if (!head_tracking) return;
  if (recentre_asked()) reset_head();
  // Real time: the head keeps turning the view while the game is paused.
  Vec3 turn = input().rotation_rate() * time().unscaled_delta();
  // Without a turn, as on a device whose rate stays zero, the transform is never written and
  // tracking does not begin.
  if (turn.sqr_length() < 1e-12f) return;
  if (!tracking_) {
    // Taken at the first turn and not only in on_enable(), so a rotation set in between is kept as
    // the base.
    rest_ = transform().local_rotation();
    tracking_ = true;
  }
  // Yaw about the upright axis, pitch and roll about the head's own: no roll creeps in from
  // turning and nodding alone.
  yaw_ = (Quat::angle_axis(turn.y, Vec3::up()) * yaw_).normalized();
  tilt_ = (tilt_ * Quat::angle_axis(turn.x, Vec3::right()) * Quat::angle_axis(turn.z, Vec3::forward())).normalized();
  // From here on each turn overwrites the local rotation, so a rotation set elsewhere while
  // tracking is lost. Normalizing above keeps rounding errors from building up over many frames.
  transform().set_local_rotation(yaw_ * rest_ * tilt_);
}

void register_render_types(Registry& registry) {
  registry.add<Camera>();
  registry.add<MeshRenderer>();
  registry.add<Light>();
  registry.add<RenderSettings>();
  registry.add<StereoCamera>();
  registry.add<ViewCover>();
}

}  // namespace sw
