#include "ride/course_layout.h"

#include <climits>
#include <string>

#include "platform/physics.h"
#include "platform/random.h"
#include "ride/course_geometry.h"
#include "ride/hurdle_layout.h"
#include "ride/rules/contacts.h"

namespace sw {

namespace {
constexpr float kParkedDepth = 40;
constexpr uint64_t kPassStep = 0x5851F42D4C957F2Dull;  // keeps the seeds of later passes far apart
constexpr uint64_t kRunStep = 0x9E3779B97F4A7C15ull;   // and the runs' courses likewise
}  // namespace

void course_layout::describe(TypeBuilder<course_layout>& t) {
  t.field("seed", &course_layout::seed)
      .field("start_clear", &course_layout::start_clear)
      .field("flags", &course_layout::flags)
      .field("keep_out", &course_layout::keep_out)
      .field("keep_out_width", &course_layout::keep_out_width)
      .field("keep_out_ahead", &course_layout::keep_out_ahead)
      .field("pass", &course_layout::pass);
}

// The run's draw waits for the first frame's updates: by then the run setup has taken its own
// draws (the mission) in its start, and a course drawn first would change them.
void course_layout::update() {
  if (!run_draw_) {
    run_draw_ = static_cast<uint32_t>(random().range(0, INT32_MAX));
    lay_out();
    return;
  }
  if (transform().local_position() == laid_at_) return;
  ++pass;
  lay_out();
}

void course_layout::lay_out() {
  laid_at_ = transform().local_position();
  LayoutRules rules;
  rules.z_begin = pass == 0 ? start_clear : 0;
  for (const auto& k : keep_out) {
    if (!k) continue;
    Vec3 at = k->transform().local_position();
    rules.keep_out.push_back({at.x, at.z - keep_out_ahead, at.z + 10, keep_out_width});
  }
  std::vector<Transform*> hurdles;
  std::vector<float> half_widths;
  for (int i = 0; i < transform().child_count(); ++i) {
    GameObject& o = transform().child(i).game_object();
    if (!contacts_of(o.tag(), o.name()).has(Contact::Hurdle)) continue;
    auto* box = o.get_component<BoxCollider>();
    hurdles.push_back(&o.transform());
    half_widths.push_back(box ? box->size.get().x * 0.5f : 1.0f);
  }
  if (flags) rules.flag_count = flags->transform().child_count();

  uint64_t s = static_cast<uint64_t>(static_cast<uint32_t>(seed)) + kPassStep * static_cast<uint64_t>(pass) +
               kRunStep * static_cast<uint64_t>(*run_draw_);
  HurdleLayout layout = lay_out_hurdles(rules, half_widths, s);
  auto on_surface = [](float x, float z) { return Vec3{x, -course::kSlope * z, z}; };
  // Hurdles the layout had no room for wait under the ground, out of sight and reach.
  for (size_t i = 0; i < hurdles.size(); ++i) {
    const LaidHurdle& h = layout.hurdles[i];
    hurdles[i]->set_local_position(on_surface(h.x, h.z) + Vec3{0, h.in_lane ? 0.0f : -kParkedDepth, 0});
  }
  if (flags)
    for (int i = 0; i < flags->transform().child_count() && i < static_cast<int>(layout.flags.size()); ++i)
      flags->transform().child(i).set_local_position(on_surface(layout.flags[i].x, layout.flags[i].y));
}

}  // namespace sw
