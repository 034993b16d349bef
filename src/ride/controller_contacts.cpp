// What the rider meets on the course: the contact rules change the run, and the controller does
// what they ask of the engine (the log, sounds, the feel of a hit, the creature's blow, the
// sequences, the course segments moved ahead).
#include <algorithm>

#include "game/pref_keys.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "ride/controller.h"
#include "ride/shared_draws.h"

namespace sw {

namespace {

// Whether the object is the bear's or part of it (its claws).
bool of_the_bear(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (t->game_object().get_component("bear_handle")) return true;
  return false;
}

RunEnd end_by(Contact contact, const GameObject& other) {
  switch (contact) {
    case Contact::Hurdle:
      return RunEnd::Health;
    case Contact::Creature:
      return of_the_bear(other) ? RunEnd::Bear : RunEnd::Creature;
    default:
      return RunEnd::Course;
  }
}

}  // namespace

void controller::on_trigger_enter(Collider& other) {
  const GameObject& o = other.game_object();
  SharedDraws draws(random());
  for (const ContactRule* rule : contacts_of(o.tag(), o.name())) {
    const ContactEffect effect = meet(*this, *rule, draws);
    // The first contact that fails the run is what ended it.
    if (effect.fail && khatam_wajah == RunEnd::None && can_fail(*this)) khatam_wajah = end_by(rule->contact, o);
    act_on(effect);
  }
}

void controller::act_on(const ContactEffect& e) {
  if (!e.log_line.empty()) log().info(e.log_line);
  if (e.cost > 0) feel_hit(e.cost);
  if (e.shake_rider && !prefs().get_int(pref::reduce_motion, 0)) tweens().shake_position(transform(), 1, {1, 1, 1});
  play(clip(e.sound));
  if (e.fail) start_sequence(game_over());
  if (e.release_latch) start_sequence(bahaal_karo());
  if (e.win_sound) start_sequence(awaz_nikalo());
  switch (e.segment) {
    case SegmentMove::None:
      break;
    case SegmentMove::SecondAhead:
      move_segment_ahead(dusra_tota, pehla_tota);
      break;
    case SegmentMove::FirstAhead:
      move_segment_ahead(pehla_tota, dusra_tota);
      break;
  }
}

const std::shared_ptr<AudioClip>& controller::clip(ContactSound sound) const {
  static const std::shared_ptr<AudioClip> kNone;
  switch (sound) {
    case ContactSound::None:
      break;
    case ContactSound::DryBranch:
      return tehni;
    case ContactSound::Pine:
      return pine;
    case ContactSound::Stone:
      return watta;
    case ContactSound::Death:
      return marne_ki_awaz;
    case ContactSound::Flag:
      return flag_ki_awaz;
  }
  return kNone;
}

void controller::feel_hit(float cost) {
  hit_cost = cost;
  hit_time = time().unscaled_time();
  const float strength = std::min(cost, kFullHitCost) / kFullHitCost;
  // The phone buzzes as the view flashes: a light knock briefly, a full one a little longer.
  if (kind != RideKind::Watch) app().vibrate(strength, kBuzzSeconds * (0.4 + 0.6 * strength));
  if (prefs().get_int(pref::reduce_motion, 0)) return;
  // Real time: a hit that ends the run stops the clock, and the view must not stay shaken.
  if (cb_cam && cb_cam->transform().child_count() > 0) {
    const float k = strength * kHitShakeReach;
    tweens().shake_position(cb_cam->transform().child(0), kHitShakeSeconds, {k, k, k * 0.5f}, true);
  }
}

// The segments leapfrog: the moved one goes right after the other, keeping its own x.
void controller::move_segment_ahead(const Ref<GameObject>& moved, const Ref<GameObject>& behind) {
  if (!moved || !behind) return;
  Vec3 to = moved->transform().local_position();
  Vec3 from = behind->transform().local_position();
  moved->transform().set_local_position({to.x, from.y - course::kSegmentDrop, from.z + course::kSegmentLength});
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
