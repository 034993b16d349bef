/*
 * Puts one NaN or infinity at a time into a small scene and checks the path that find_non_finite
 * reports for it. Walker and Leg supply described fields of several kinds: a number, an array of
 * records, a colour and a text. The search also covers transforms and registered statics, so these
 * have cases of their own.
 */
#include "engine/core/finite_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/test_engine.h"

namespace sw {
namespace {

struct Leg {
  static constexpr const char* type_name = "Leg";
  static void describe(TypeBuilder<Leg>& t) { t.field("length", &Leg::length).field("bend", &Leg::bend); }
  float length = 1;
  Vec3 bend;
};

class Walker : public Behaviour {
 public:
  static constexpr const char* type_name = "Walker";
  static void describe(TypeBuilder<Walker>& t) {
    t.field("speed", &Walker::speed)
        .field("legs", &Walker::legs)
        .field("tint", &Walker::tint)
        .field("name", &Walker::name);
  }
  double speed = 2;
  std::vector<Leg> legs{Leg{}, Leg{}};
  Color tint;
  std::string name = "nan";  // text that reads like a number is not one
};

// The registry is given this variable's address, so it outlives the engines; each case sets it
// back to 0 because it is shared.
float walker_static = 0;

TEST(FiniteCheck, NamesTheFirstBadNumberWhereverItIs) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(GameObject&, Walker&)> spoil;
    const char* where;  // nullptr: all finite
  };
  // The path names the array index but stops at the vector: a NaN in bend.y of the second leg
  // reads as legs[1].bend.
  const Case cases[] = {
      {"clean", [](GameObject&, Walker&) {}, nullptr},
      {"double field", [&](GameObject&, Walker& w) { w.speed = -inf; }, "Rig/Walker: Walker.speed"},
      {"record in an array", [&](GameObject&, Walker& w) { w.legs[1].bend.y = nan; },
       "Rig/Walker: Walker.legs[1].bend"},
      {"colour", [&](GameObject&, Walker& w) { w.tint.a = inf; }, "Rig/Walker: Walker.tint"},
      {"position",
       [&](GameObject& o, Walker&) {
         o.transform().set_local_position({0, nan, 0});
       },
       "Rig/Walker: position"},
      {"scale",
       [&](GameObject& o, Walker&) {
         o.transform().set_local_scale({1, 1, inf});
       },
       "Rig/Walker: scale"},
      {"static", [&](GameObject&, Walker&) { walker_static = nan; }, "static walker.lean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine per case keeps one spoiled value from hiding the next.
    test::TestEngine t;
    t.engine().registry().add<Walker>();
    walker_static = 0;
    t.engine().registry().add_static("walker.lean", &walker_static);
    GameObject& rig = t.object("Rig");
    GameObject& o = t.object("Walker");
    o.transform().set_parent(&rig.transform());
    Walker& w = o.add_component<Walker>();
    c.spoil(o, w);
    auto found = find_non_finite(t.engine());
    if (c.where)
      EXPECT_EQ(found.value_or("(nothing)"), c.where);
    else
      EXPECT_FALSE(found.has_value()) << *found;
  }
}

}  // namespace
}  // namespace sw
