// What the rider meets on the course, by the other object's tag and name: hurdles cost health by
// the speed, the creature and the end volume fail the run, flags count for a flag mission and
// the markers move the course segments ahead.
#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "ride/controller.h"

namespace sw {

namespace {

enum class Effect { Hurdle, Creature, FirstMarker, SecondMarker, Flag, Finish };

// A hurdle's cost: r x speed / 5 of health, r uniform in [min, max].
struct Loss {
  float min, max;
};

struct ContactRule {
  std::string_view tag;        // the other object's tag; empty: any
  std::string_view name_part;  // a part of its name; empty: any
  std::string_view name;       // its whole name; empty: any
  Effect effect;
  std::optional<Loss> loss;                       // hurdles of a known kind
  std::shared_ptr<AudioClip> controller::*sound;  // its own sound; null: none
  std::string_view log_line;                      // empty: none
};

// Tried in this order; all comparisons are exact. Of the rules for one tag only the first that
// matches applies (a hurdle's kind), and a flag ends the handling: it is never the end volume.
constexpr ContactRule kContacts[] = {
    {"hurdle", "MEP_Con", {}, Effect::Hurdle, Loss{0.9f, 1.0f}, &controller::tehni, "sukhi tehni"},  // dry branch
    {"hurdle", "pine", {}, Effect::Hurdle, Loss{0.5f, 0.6f}, &controller::pine, {}},
    {"hurdle", "Mesh", {}, Effect::Hurdle, Loss{0.7f, 0.8f}, &controller::watta, "watta"},  // stone
    {"hurdle", {}, {}, Effect::Hurdle, std::nullopt, nullptr, {}},  // of no known kind: the latch only
    {"panda", {}, {}, Effect::Creature, std::nullopt, &controller::marne_ki_awaz, {}},
    {"one1", {}, {}, Effect::FirstMarker, std::nullopt, nullptr, "oneee"},
    {"two2", {}, {}, Effect::SecondMarker, std::nullopt, nullptr, "twooo"},
    {{}, {}, "Box004", Effect::Flag, std::nullopt, &controller::flag_ki_awaz, {}},
    {"finish", {}, {}, Effect::Finish, std::nullopt, nullptr, {}},
};

bool matches(const ContactRule& rule, const GameObject& other) {
  const std::string& name = other.name();
  return (rule.tag.empty() || other.compare_tag(rule.tag)) &&
         (rule.name_part.empty() || name.find(rule.name_part) != std::string::npos) &&
         (rule.name.empty() || name == rule.name);
}

}  // namespace

void controller::on_trigger_enter(Collider& other) {
  bool tag_met = false;  // a rule for the object's tag has applied
  for (const ContactRule& rule : kContacts) {
    if ((tag_met && !rule.tag.empty()) || !matches(rule, other.game_object())) continue;
    tag_met = tag_met || !rule.tag.empty();
    // Within a second of the last hit a hurdle is ignored entirely.
    if (rule.effect == Effect::Hurdle && satt_lag_gai) continue;
    if (!rule.log_line.empty()) log().info(rule.log_line);
    const std::shared_ptr<AudioClip>* sound = rule.sound ? &(this->*rule.sound) : nullptr;
    switch (rule.effect) {
      case Effect::Hurdle:
        satt_lag_gai = true;
        if (rule.loss) hit_hurdle(rule.loss->min, rule.loss->max, *sound);
        start_sequence(bahaal_karo());
        break;
      case Effect::Creature:
        meet_creature();
        break;
      case Effect::FirstMarker:
        move_segment_ahead(dusra_tota, pehla_tota);
        break;
      case Effect::SecondMarker:
        move_segment_ahead(pehla_tota, dusra_tota);
        break;
      case Effect::Flag:
        play(*sound);
        take_flag();
        return;
      case Effect::Finish:
        start_sequence(game_over());
        break;
    }
  }
}

void controller::hit_hurdle(float loss_min, float loss_max, const std::shared_ptr<AudioClip>& sound) {
  const float loss = random().range(loss_min, loss_max) * speed / 5;
  taqat -= loss;
  feel_hit(loss);
  // After the run is over a hurdle only costs: it never ends the run a second time.
  if (taqat <= 0 && !is_over(phase_)) {
    play(marne_ki_awaz);
    start_sequence(game_over());
  } else {
    play(sound);
  }
}

void controller::feel_hit(float loss) {
  if (loss <= 0) return;  // a rider standing still loses nothing
  chot = loss;
  chot_ka_waqt = time().unscaled_time();
  // Real time: a hit that ends the run stops the clock, and the view must not stay shaken.
  if (cb_cam && cb_cam->transform().child_count() > 0) {
    const float k = std::min(loss, kFullHit) / kFullHit * kViewShake;
    tweens().shake_position(cb_cam->transform().child(0), kHitShakeSeconds, {k, k, k * 0.5f}, true);
  }
}

void controller::meet_creature() {
  taqat = 0;
  tweens().shake_position(transform(), 1, {1, 1, 1});
  play(marne_ki_awaz);
  start_sequence(game_over());
}

// The segments leapfrog: the moved one goes right after the other, keeping its own x.
void controller::move_segment_ahead(const Ref<GameObject>& moved, const Ref<GameObject>& behind) {
  if (!moved || !behind) return;
  Vec3 to = moved->transform().local_position();
  Vec3 from = behind->transform().local_position();
  moved->transform().set_local_position({to.x, from.y - kSegmentDrop, from.z + kSegmentLength});
}

void controller::take_flag() {
  if (mode == MissionKind::RedFlags)
    ++red_count;
  else if (mode == MissionKind::BlueFlags)
    ++blue_count;
  // The other colour's count and target are both 0, so this is the mission's own colour.
  if (red_count >= target_red && blue_count >= target_blue && !awaz_de_di) {
    awaz_de_di = true;
    start_sequence(awaz_nikalo());
  }
}

Sequence controller::bahaal_karo() {
  co_await seconds(1);
  satt_lag_gai = false;
}

Sequence controller::awaz_nikalo() {
  co_await seconds(1);
  play(jeet_ki_awaz);
}

}  // namespace sw
