/*
 * Looks up an object's tag and name in a fixed table of rules, then applies a chosen rule to the
 * run. contacts_of only selects rows and changes nothing; meet takes one row at a time, edits the
 * RunState and returns a ContactEffect with what is left for the caller to do, such as sounds, the
 * fail and the latch release.
 */
#include "ride/rules/contacts.h"

namespace sw {

namespace {

// Row order matters: the first match for a tag wins, so the hurdle row without a name part must
// stay below the named ones. A hurdle called "pine_Mesh" is a Pine, not a Stone.
constexpr ContactRule kContacts[] = {
    {"hurdle", "MEP_Con", {}, Contact::Hurdle, HurdleKind::DryBranch, "sukhi tehni"},
    {"hurdle", "pine", {}, Contact::Hurdle, HurdleKind::Pine, {}},
    {"hurdle", "Mesh", {}, Contact::Hurdle, HurdleKind::Stone, "watta"},
    {"hurdle", {}, {}, Contact::Hurdle, HurdleKind::Unnamed, {}},
    {"panda", {}, {}, Contact::Creature, HurdleKind::Unnamed, {}},
    {"one1", {}, {}, Contact::FirstMarker, HurdleKind::Unnamed, "oneee"},
    {"two2", {}, {}, Contact::SecondMarker, HurdleKind::Unnamed, "twooo"},
    {{}, {}, "Box004", Contact::Flag, HurdleKind::Unnamed, {}},
    {"finish", {}, {}, Contact::Finish, HurdleKind::Unnamed, {}},
};

bool matches(const ContactRule& rule, std::string_view tag, std::string_view name) {
  return (rule.tag.empty() || tag == rule.tag) &&
         (rule.name_part.empty() || name.find(rule.name_part) != std::string_view::npos) &&
         (rule.name.empty() || name == rule.name);
}

ContactSound sound_of(HurdleKind kind) {
  switch (kind) {
    case HurdleKind::DryBranch:
      return ContactSound::DryBranch;
    case HurdleKind::Pine:
      return ContactSound::Pine;
    case HurdleKind::Stone:
      return ContactSound::Stone;
    case HurdleKind::Unnamed:
      break;
  }
  return ContactSound::None;
}

void hit_hurdle(RunState& s, const ContactRule& rule, Draws& draws, ContactEffect& e) {
  // While the latch is set, a further hurdle returns here with an empty effect: no cost, sound or
  // log line.
  if (s.satt_lag_gai) return;
  s.satt_lag_gai = true;
  e.log_line = rule.log_line;
  e.release_latch = true;
  const std::optional<CostRange> range = cost_range(rule.hurdle);
  // A hurdle of no known kind has already set the latch, but it draws nothing and makes no sound.
  if (!range) return;
  e.cost = cost_of_hit(draws.between(range->min, range->max), s.speed);
  s.taqat -= e.cost;
  // Health may drop below zero. Once the run is over, a hit still costs but plays the hurdle's own
  // clip instead of failing the run again.
  if (s.taqat <= 0 && !is_over(phase(s))) {
    e.sound = ContactSound::Death;
    e.fail = true;
  } else {
    e.sound = sound_of(rule.hurdle);
  }
}

void take_flag(RunState& s, ContactEffect& e) {
  e.sound = ContactSound::Flag;
  if (s.mode == MissionKind::RedFlags)
    ++s.red_count;
  else if (s.mode == MissionKind::BlueFlags)
    ++s.blue_count;
  // The other colour's count and target are both 0, so this is the mission's own colour.
  if (s.red_count >= s.target_red && s.blue_count >= s.target_blue && !s.awaz_de_di) {
    // Latched so that flags taken beyond the target do not ask for the win sound again.
    s.awaz_de_di = true;
    e.win_sound = true;
  }
}

}  // namespace

bool Contacts::has(Contact c) const {
  for (const ContactRule* row : *this)
    if (row->contact == c) return true;
  return false;
}

Contacts contacts_of(std::string_view tag, std::string_view name) {
  Contacts out;
  bool tag_met = false;  // a row for the object's tag has applied
  for (const ContactRule& rule : kContacts) {
    // Rows without a tag stay eligible after a tag's row: a hurdle named "Box004" gets both the
    // unnamed hurdle row and the flag row.
    if ((tag_met && !rule.tag.empty()) || !matches(rule, tag, name)) continue;
    tag_met = tag_met || !rule.tag.empty();
    out.rows[out.count++] = &rule;
    // The size check keeps the writes within the two slots of rows.
    if (rule.contact == Contact::Flag || out.count == out.rows.size()) break;
  }
  return out;
}

ContactEffect meet(RunState& s, const ContactRule& rule, Draws& draws) {
  ContactEffect e;
  switch (rule.contact) {
    case Contact::Hurdle:
      hit_hurdle(s, rule, draws, e);
      break;
    case Contact::Creature:
      s.taqat = 0;
      e.shake_rider = true;
      e.sound = ContactSound::Death;
      e.fail = true;
      break;
    case Contact::FirstMarker:
      e.log_line = rule.log_line;
      e.segment = SegmentMove::SecondAhead;
      break;
    case Contact::SecondMarker:
      e.log_line = rule.log_line;
      e.segment = SegmentMove::FirstAhead;
      break;
    case Contact::Flag:
      take_flag(s, e);
      break;
    case Contact::Finish:
      e.fail = true;
      break;
  }
  return e;
}

}  // namespace sw
