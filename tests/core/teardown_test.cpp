// Destroying objects: a child out of a parent that stays, a parent and its child in the same
// frame, and a whole scene of many roots at once.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/scene_loader.h"
#include "platform/sequence.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Counts each hook by the name of its object; after on_destroy nothing more may come.
class Tally : public Behaviour {
 public:
  static constexpr const char* type_name = "Tally";
  // Describing the method by name is what lets invoke("ring", ...) find it.
  static void describe(TypeBuilder<Tally>& t) { t.method("ring", &Tally::ring); }
  // Points at the running test's map, since the loader creates Tally objects itself and cannot
  // hand them one. It has to be set before the first hook runs, because note() uses it unchecked.
  static inline std::map<std::string, std::map<std::string, int>>* seen = nullptr;

  void on_enable() override { note("enable"); }
  // Leaves two things pending on each object, an endless sequence and a call half a second away,
  // so destroying the object has to cancel both.
  void start() override {
    note("start");
    start_sequence(wait_on());
    invoke("ring", 0.5);
  }
  void update() override { note("update"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void ring() { note("ring"); }
  // Never finishes by itself: it ends only when it is stopped from outside.
  Sequence wait_on() {
    for (;;) {
      note("sequence");
      co_await next_frame();
    }
  }

 private:
  void note(const char* what) {
    auto& mine = (*seen)[game_object().name()];
    // The check comes before the count, so the first "destroy" is not held against itself, but a
    // second one is. The "after destroy" key comes into being only when something did arrive too
    // late.
    if (mine["destroy"] > 0) ++mine["after destroy"];
    ++mine[what];
  }
};

class Teardown : public testing::Test {
 protected:
  void SetUp() override {
    Tally::seen = &seen;
    t.engine().registry().add<Tally>();
  }
  void TearDown() override {
    // Clearing the world still runs the hooks of the remaining objects, so the map must stay
    // reachable until that is done.
    t.world().clear();
    Tally::seen = nullptr;
  }
  // Counts are kept by object name, so two objects alive in one test need different names to be
  // told apart.
  GameObject& tallied(const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = t.object(name);
    if (parent) o.transform().set_parent(&parent->transform());
    o.add_component<Tally>();
    return o;
  }
  std::map<std::string, std::map<std::string, int>> seen;
  test::TestEngine t;
};

TEST_F(Teardown, ADestroyedChildEndsForGoodWhileItsParentRunsOn) {
  GameObject& parent = tallied("parent");
  GameObject& child = tallied("child", &parent);
  t.frames(2);
  t.world().destroy(child);
  // At about a sixtieth of a second per frame, 60 frames last a full second, twice the delay of
  // the call.
  t.frames(60);  // past the delayed call
  EXPECT_EQ(seen["child"]["disable"], 1);
  EXPECT_EQ(seen["child"]["destroy"], 1);
  EXPECT_EQ(seen["child"]["after destroy"], 0) << "a hook ran on the destroyed child";
  EXPECT_EQ(seen["child"]["ring"], 0);
  EXPECT_EQ(parent.transform().child_count(), 0);
  EXPECT_EQ(seen["parent"]["ring"], 1);
  // The parent has been through 62 frames by now, so a count above 60 means its updates went on
  // after the child was gone.
  EXPECT_GT(seen["parent"]["update"], 60);
}

TEST_F(Teardown, ObjectsDestroyedTogetherEndOnceEach) {
  struct Case {
    const char* name;
    std::vector<const char*> order;  // destroyed in this order within one frame
  };
  const Case cases[] = {
      {"child, then its parent", {"b", "a"}},
      {"parent, then its child", {"a", "b"}},
      {"a grandchild and its grandparent", {"c", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse the same names, so counts from an earlier one would add up with these.
    seen.clear();
    GameObject& a = tallied("a");
    GameObject& b = tallied("b", &a);
    tallied("c", &b);
    tallied("other");
    t.frames(1);
    // The objects are looked up before the first destroy(), so no lookup depends on whether a
    // doomed object can still be found.
    std::vector<GameObject*> doomed;
    for (const char* name : c.order) doomed.push_back(t.world().find(name));
    for (GameObject* o : doomed) t.world().destroy(*o);
    t.frames(40);
    // In the first two cases "c" is not destroyed by name; it has to go along with its ancestors,
    // exactly once.
    for (const char* name : {"a", "b", "c"}) {
      EXPECT_EQ(seen[name]["destroy"], 1) << name;
      EXPECT_EQ(seen[name]["after destroy"], 0) << name;
    }
    EXPECT_EQ(seen["other"]["destroy"], 0);
    t.world().clear();
  }
}

TEST_F(Teardown, ALoadEndsEveryBehaviourSequenceAndDelayedCallOfTheSceneItReplaces) {
  constexpr int kRoots = 3000;
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < kRoots; ++i)
    objects.push_back({{"name", "r" + std::to_string(i)},
                       {"components", {{{"type", "Tally"}}}},
                       {"children", {{{"name", "c" + std::to_string(i)}, {"components", {{{"type", "Tally"}}}}}}}});
  t.assets().write("scenes/build.json", R"({"scenes": ["many", "empty"]})");
  t.assets().write("scenes/many.json", nlohmann::json({{"objects", objects}}).dump());
  t.assets().write("scenes/empty.json", R"({"objects": []})");
  ASSERT_TRUE(t.engine().load_scene(0));
  t.frames(2);
  // Each root has one child and both carry a Tally, so 3000 roots make 6000 running sequences.
  EXPECT_EQ(t.world().scheduler().sequence_count(), 2u * kRoots);
  t.world().load(1);
  // A second of frames passes after the load, so a delayed call that outlived its scene would have
  // rung by the end.
  t.frames(60);
  EXPECT_EQ(t.world().active_name(), "empty");
  EXPECT_EQ(t.world().scheduler().sequence_count(), 0u);
  EXPECT_EQ(seen.size(), 2u * kRoots);
  for (const auto& [name, hooks] : seen) {
    ASSERT_EQ(hooks.count("destroy") ? hooks.at("destroy") : 0, 1) << name;
    ASSERT_EQ(hooks.count("disable") ? hooks.at("disable") : 0, 1) << name;
    // Looks for the key instead of a count, since note() creates it only when a hook came too
    // late.
    ASSERT_FALSE(hooks.count("after destroy")) << name;
    ASSERT_FALSE(hooks.count("ring")) << name;
  }
}

}  // namespace
}  // namespace sw
