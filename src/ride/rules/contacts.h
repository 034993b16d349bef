// What the rider meets on the course, told apart by the other object's tag and name, and what
// each contact does to the run: hurdles cost health by the speed, the creature and the end volume
// fail the run, flags count for a flag mission and the markers move the course segments ahead.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ride/rules/draws.h"
#include "ride/rules/hit_cost.h"
#include "ride/rules/run_state.h"

namespace sw {

enum class Contact : uint8_t { Hurdle, Creature, FirstMarker, SecondMarker, Flag, Finish };

// A row of the contact table. All its comparisons are exact.
struct ContactRule {
  std::string_view tag;        // the other object's tag; empty: any
  std::string_view name_part;  // a part of its name; empty: any
  std::string_view name;       // its whole name; empty: any
  Contact contact;
  HurdleKind hurdle;          // a hurdle's kind
  std::string_view log_line;  // empty: none
};

// The rows an object meets, in the order they apply.
struct Contacts {
  std::array<const ContactRule*, 2> rows{};
  size_t count = 0;
  const ContactRule* const* begin() const { return rows.data(); }
  const ContactRule* const* end() const { return rows.data() + count; }
  bool has(Contact c) const;
};

// Of the rows for a tag only the first that matches applies (a hurdle's kind); the flag's row
// applies besides a tag's and ends the handling, so a flag is never the end volume.
Contacts contacts_of(std::string_view tag, std::string_view name);

// The clips a contact plays: a hurdle's own, the death's, the flag's.
enum class ContactSound : uint8_t { None, DryBranch, Pine, Stone, Death, Flag };
// Which segment goes ahead: the second right after the first, or the first after the second.
enum class SegmentMove : uint8_t { None, SecondAhead, FirstAhead };

// What the controller does about a contact beside the change to the run's state.
struct ContactEffect {
  std::string_view log_line;
  ContactSound sound = ContactSound::None;
  float cost = 0;              // health a hurdle took: the hit is felt by it
  bool release_latch = false;  // the hurdle latch clears a second later
  bool shake_rider = false;    // the creature's blow
  bool fail = false;           // the run fails
  bool win_sound = false;      // the flag mission's win sound, a second later
  SegmentMove segment = SegmentMove::None;
};

// A hurdle met within a second of the last hit is ignored entirely; a named one draws its cost.
// Once the run is over a hurdle only costs, while the creature and the end volume still fail it.
ContactEffect meet(RunState& s, const ContactRule& rule, Draws& draws);

}  // namespace sw
