#include "ride/ghost_rider.h"

#include <cmath>

#include "platform/canvas_fit.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "ride/controller.h"

namespace sw {

namespace {
constexpr float kUnitsPerMetre = controller::kDistanceScale / 1000;  // the HUD's " Km" in metres
constexpr float kEyeWidth = 640;                                     // VR: each eye's half of the canvas
constexpr float kSeenHeight = 1;           // the part of the ghost the camera must see: its rider, not its wheels
constexpr Rect kMarker{520, 706, 56, 56};  // Simple layout: low in the middle, clear of the banners
constexpr Rect kMarkerText{586, 706, 300, 56};
constexpr float kVrMarkerLeft = 200;  // VR layout: the same, inside each eye

Vec3 world_of(const TrackPoint& p) {
  return Vec3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)} / kTrackUnitsPerWorldUnit;
}
}  // namespace

void ghost_rider::describe(TypeBuilder<ghost_rider>& t) {
  t.field("view", &ghost_rider::view)
      .field("rider", &ghost_rider::rider)
      .field("marker", &ghost_rider::marker)
      .field("marker_text", &ghost_rider::marker_text)
      .field("native_width", &ghost_rider::native_width)
      .field("native_height", &ghost_rider::native_height)
      .field("vr", &ghost_rider::vr)
      .field("step", &ghost_rider::step)
      .field("gap", &ghost_rider::gap)
      .field("seen", &ghost_rider::seen);
}

void ghost_rider::follow(std::vector<TrackPoint> track, int32_t go_step) {
  track_ = std::move(track);
  go_ = go_step;
  step = 0;
  game_object().set_active(!track_.empty());
  if (!track_.empty()) transform().set_position(point_at(0));
}

// Between two kept points the ghost moves on a straight line, as the rider did near enough.
Vec3 ghost_rider::point_at(int32_t fixed_step) const {
  if (track_.empty()) return {};
  const auto last = static_cast<int32_t>(track_.size()) - 1;
  const int32_t i = std::min(fixed_step / kTrackStep, last);
  if (i == last) return world_of(track_.back());
  const float f = static_cast<float>(fixed_step % kTrackStep) / kTrackStep;
  return lerp(world_of(track_[static_cast<size_t>(i)]), world_of(track_[static_cast<size_t>(i) + 1]), f);
}

// The rider after n steps stood where the track kept it at step n: the ghost is where the player
// would be had they ridden the same.
void ghost_rider::ride_to(int32_t steps, int32_t go_step) {
  if (track_.empty()) return;
  if (go_ < 0)
    step = steps;
  else
    step = go_step < 0 ? std::min(steps, go_) : go_ + (steps - go_step);
  const Vec3 at = point_at(step);
  const Vec3 ahead = point_at(step + kTrackStep) - at;
  transform().set_position(at);
  if (ahead.x * ahead.x + ahead.z * ahead.z > 1e-4f)
    transform().set_rotation(Quat::euler(0, std::atan2(ahead.x, ahead.z) * kRadToDeg, 0));
}

void ghost_rider::late_update() {
  seen = false;
  if (!rider) return;
  const Vec3 at = transform().position();
  gap = at.z - rider->transform().position().z;
  const Camera* camera = view ? view->get_component<Camera>() : nullptr;
  if (!camera) return;
  const Transform& eye = view->transform();
  const Vec3 local = eye.rotation().inverse() * (at + Vec3{0, kSeenHeight, 0} - eye.position());
  const float width = static_cast<float>(screen().width()) * (vr ? 0.5f : 1.0f);
  const float aspect = width / std::max(1.0f, static_cast<float>(screen().height()));
  const float up = std::tan(camera->field_of_view * 0.5f * kDegToRad);
  side = local.x;
  seen = local.z > camera->near_clip && local.z < camera->far_clip && std::fabs(local.y) < local.z * up &&
         std::fabs(local.x) < local.z * up * aspect;
}

void ghost_rider::on_gui() {
  if (seen || track_.empty() || gui().event_type() != GuiEventType::Repaint) return;
  const controller* run = rider ? rider->get_component<controller>() : nullptr;
  if (!run || run->phase() != RunPhase::Riding) return;
  Gui& g = gui();
  // One scale for both axes into the safe area, as the HUD's: the marker keeps its shape.
  const CanvasFit fit = CanvasFit::into(g.safe_area(), {native_width, native_height});
  g.set_matrix(fit.matrix());
  const int metres = static_cast<int>(std::lround(std::fabs(gap) / kUnitsPerMetre));
  // Level with the rider it is beside it, out of the view: which side says where to look.
  const std::string text = metres == 0 ? std::string(side < 0 ? "GHOST ON YOUR LEFT" : "GHOST ON YOUR RIGHT")
                                       : "GHOST " + std::to_string(metres) + " m " + (gap >= 0 ? "AHEAD" : "BEHIND");
  // VR: in the middle of each eye's half, as the HUD places its panels there.
  auto place = [&](Rect r, int e) {
    if (!vr) return fit.anchored(r, CanvasFit::kBottom);
    const float half = fit.size.x / 2;
    return Rect{r.x - kMarker.x + kVrMarkerLeft + (half - kEyeWidth) / 2 + static_cast<float>(e) * half,
                r.y + (fit.size.y - fit.reference.y) / 2, r.width, r.height};
  };
  for (int e = 0; e < (vr ? 2 : 1); ++e) {
    g.draw_texture(place(kMarker, e), marker);
    g.label(place(kMarkerText, e), text, marker_text);
  }
}

}  // namespace sw
