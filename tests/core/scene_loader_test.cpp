/*
 * Checks how scene text in JSON becomes game objects, and what happens when it can't. Some tests
 * hand text straight to the loader under the name scenes/x.json and get back staged objects, which
 * join the world through commit_staged. Others write files into the test's assets and go through
 * the engine or the world, where load_scene acts at once and world().load is carried out when a
 * frame runs. Failures are read from the loader's last_error or from the log.
 */
#include "engine/core/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/assets.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Plain data nested inside a component: its fields are described the same way, and their names
// join the error path, as in A.Probe.settings.speed.
struct Settings {
  static constexpr const char* type_name = "Settings";
  static void describe(TypeBuilder<Settings>& t) { t.field("speed", &Settings::speed).field("tags", &Settings::tags); }
  float speed = 8;
  std::vector<std::string> tags;
};

class Probe : public Behaviour {
 public:
  static constexpr const char* type_name = "Probe";
  static void describe(TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("settings", &Probe::settings)
        .field("list", &Probe::list)
        .field("color", &Probe::color)
        .field("tex", &Probe::tex);
  }
  int count = 0;
  Ref<GameObject> target;
  Ref<Probe> peer;
  Settings settings;
  std::vector<Ref<GameObject>> list;
  Color color;
  std::shared_ptr<Texture> tex;
};

class SceneFiles : public testing::Test {
 protected:
  // Without this, "type": "Probe" would fail as an unknown component type.
  void SetUp() override { t.engine().registry().add<Probe>(); }
  std::optional<LoadedScene> load(const std::string& text) {
    return t.engine().loader().load_text(text, "scenes/x.json", 0);
  }
  test::TestEngine t;
};

TEST_F(SceneFiles, FillFieldsByNameAndResolvePaths) {
  // target and peer name a child that is inactive and whose Probe is disabled, so neither state
  // may keep a reference from resolving. peer gives an object's path too, but resolves to the
  // Probe on it.
  auto scene = load(R"({"objects": [
    {"name": "Player", "tag": "Player", "transform": {"position": [970, 5, 0], "euler": [0, 90, 0]},
     "children": [{"name": "CameraBase", "active": false, "components": [{"type": "Probe", "enabled": false}]}],
     "components": [{"type": "Probe", "count": 3, "target": "Player/CameraBase", "peer": "Player/CameraBase",
                     "settings": {"speed": 80, "tags": ["a", "b"]}, "list": ["Player", null], "color": [1, 0, 0]}]}
  ]})");
  ASSERT_TRUE(scene) << t.engine().loader().last_error();
  t.world().commit_staged(std::move(scene->objects), "x", 0);
  GameObject* player = t.world().find("Player");
  ASSERT_NE(player, nullptr);
  auto* p = player->get_component<Probe>();
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->settings.speed, 80);
  EXPECT_EQ(p->settings.tags, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(p->target.alive());
  EXPECT_EQ(p->target->path(), "Player/CameraBase");
  EXPECT_FALSE(p->target->active_self());
  ASSERT_TRUE(p->peer.alive());
  EXPECT_FALSE(p->peer->enabled());
  ASSERT_EQ(p->list.size(), 2u);
  EXPECT_EQ(p->list[0].get(), player);
  // null keeps its place in the list as an empty reference, so the size stays 2.
  EXPECT_FALSE(p->list[1].alive());
  EXPECT_EQ(p->color, (Color{1, 0, 0, 1}));
  EXPECT_NEAR(player->transform().euler_angles().y, 90, 1e-3);
}

TEST_F(SceneFiles, BadFilesFailWithTheFileThePlaceAndTheReason) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // The numbers follow from the texts. In the second line of the bad JSON, column 12 is the brace
  // where a value should stand. 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits;
  // 1e300 fits a double but not a float. In the deep case {"objects": takes 12 columns with its
  // space and opens level 1, so the 128th bracket, at column 12 + 128 = 140, opens level 129.
  const Case cases[] = {
      {"bad json", "{\"objects\": [\n  {\"name\": }\n]}", "scenes/x.json: line 2, column 12: invalid JSON"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/x.json: A.components[0]: unknown component type \"Nope\""},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
       "scenes/x.json: A.Probe: Probe has no field \"cuont\""},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "x"}]}]})",
       "scenes/x.json: A.Probe.count: expected an integer"},
      {"missing reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "B"}]}]})",
       "scenes/x.json: A.Probe.target: no object \"B\" in this scene"},
      {"path leaving assets",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tex": "../../etc/x.png"}]}]})",
       "scenes/x.json: A.Probe.tex: cannot load Texture \"../../etc/x.png\""},
      {"absolute path", R"({"objects": [{"name": "A", "prefab": "/etc/passwd"}]})", "leaves assets/"},
      {"missing asset", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tex": "ui/none.png"}]}]})",
       "cannot load Texture \"ui/none.png\""},
      {"no name", R"({"objects": [{"tag": "x"}]})", "every object needs a \"name\" string"},
      {"integer too big", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 4294967297}]}]})",
       "scenes/x.json: A.Probe.count: integer out of range"},
      {"float too big",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "settings": {"speed": 1e300}}]}]})",
       "scenes/x.json: A.Probe.settings.speed: number out of range"},
      {"prefab holding itself", R"({"objects": [{"prefab": "prefabs/loop.json"}]})", "prefabs nest too deep"},
      // The system calls would read "prefabs/tree.json": the name is cut at the NUL byte.
      {"NUL in a path", R"({"objects": [{"prefab": "prefabs/tree.json\u0000.png"}]})",
       "objects[0]: \"prefabs/tree.json\\u0000.png\" leaves assets/"},
      {"nested too deep", "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "scenes/x.json: line 1, column 140: nested deeper than 128 levels"},
  };
  // Each copy brings in another child of the same prefab, so without a depth limit the expansion
  // would have no end.
  t.assets().write("prefabs/loop.json", R"({"name": "loop", "children": [{"prefab": "prefabs/loop.json"}]})");
  // This file must exist: if the path were cut at the NUL byte, the prefab would load and the case
  // would not fail.
  t.assets().write("prefabs/tree.json", R"({"name": "tree"})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.log().clear();
    EXPECT_FALSE(load(c.text));
    const std::string& err = t.engine().loader().last_error();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.rfind("Cannot load scene ", 0), 0u) << err;
  }
}

TEST_F(SceneFiles, AFailedLoadKeepsTheCurrentSceneOrGoesBackToTheFirst) {
  t.assets().write("scenes/build.json", R"({"scenes": ["good", "bad", "other"]})");
  t.assets().write("scenes/good.json", R"({"objects": [{"name": "Keep"}]})");
  t.assets().write("scenes/bad.json",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tex": "ui/none.png"}]}]})");
  t.assets().write("scenes/other.json", R"({"objects": [{"name": "Other"}]})");
  // Loaded now, a failure leaves the scene as it was.
  ASSERT_TRUE(t.engine().load_scene(0));
  EXPECT_FALSE(t.engine().load_scene(1));
  EXPECT_EQ(t.world().active_name(), "good");
  EXPECT_NE(t.world().find("Keep"), nullptr);

  // Asked for by the game (the menu's loading screen waiting for the ride), a failure starts
  // the game over from its first scene rather than leave it waiting.
  for (int from : {0, 2}) {
    SCOPED_TRACE(from);
    ASSERT_TRUE(t.engine().load_scene(from));
    // From 0 this is the old Keep, so a different address further down tells a reload from a scene
    // left running.
    GameObject* before = t.world().roots().front();
    t.log().clear();
    // This only asks; the load, its failure and the return to good all fall within the one frame
    // below.
    t.world().load(1);
    t.frames(1);
    EXPECT_EQ(t.world().active_name(), "good");
    ASSERT_NE(t.world().find("Keep"), nullptr);
    EXPECT_NE(t.world().find("Keep"), before);  // a fresh start
    auto messages = t.log().messages();
    ASSERT_EQ(messages.size(), 3u) << testing::PrintToString(messages);
    EXPECT_NE(messages[1].find("cannot load Texture \"ui/none.png\""), std::string::npos) << messages[1];
    EXPECT_EQ(messages[2], "Back to the first scene, good: scene 1 could not be loaded");
  }

  // When the first scene itself fails, the current one stays.
  t.assets().write("scenes/good.json", "{");
  ASSERT_TRUE(t.engine().load_scene(2));
  // good is both the scene asked for and the one to fall back on, and its file is now broken, so
  // there is nothing to go back to.
  t.world().load("good");
  t.frames(1);
  EXPECT_EQ(t.world().active_name(), "other");
}

TEST_F(SceneFiles, ALoadWaitsUntilTheGateSaysItsFilesAreThere) {
  t.assets().write("scenes/build.json", R"({"scenes": ["first", "second"]})");
  t.assets().write("scenes/first.json", R"({"objects": [{"name": "Menu"}]})");
  t.assets().write("scenes/second.json", R"({"objects": [{"name": "Ride"}]})");
  bool here = false;
  std::vector<std::string> asked;
  // The gate is asked with the scene's file name, not the name or number passed to load, and its
  // answer decides whether the load may go ahead.
  t.world().set_load_gate([&](const std::string& file) {
    asked.push_back(file);
    return here;
  });
  for (bool by_name : {true, false}) {
    SCOPED_TRACE(by_name);
    ASSERT_TRUE(t.engine().load_scene(0));  // loaded now: not held back
    here = false;
    asked.clear();
    t.log().clear();
    if (by_name)
      t.world().load("second");
    else
      t.world().load(1);
    t.frames(3);
    // The asking scene (a loading screen) goes on meanwhile, and the wait is said once.
    EXPECT_EQ(t.world().active_name(), "first");
    EXPECT_EQ(asked, std::vector<std::string>(3, "scenes/second.json"));
    EXPECT_EQ(t.log().messages(),
              std::vector<std::string>{"Scene second waits for its files to arrive (scenes/second.json)"});
    here = true;
    t.frames(1);
    EXPECT_EQ(t.world().active_name(), "second");
  }
  // A scene the list does not name is not waited for: it fails as before, back to the first.
  here = false;
  // The list holds two scenes, so 7 has no file to ask about. The running scene is second at this
  // point, so reaching first in one frame shows that the closed gate didn't hold the load.
  t.world().load(7);
  t.frames(1);
  EXPECT_EQ(t.world().active_name(), "first");
}

TEST_F(SceneFiles, ALoadThatWouldMakeTooManyObjectsFailsCleanly) {
  // 14 prefabs of 8 children of the next: 8 to the 13th objects, were it built.
  for (int i = 0; i < 14; ++i) {
    // Each prefab is a small file; the size comes from the nesting alone, about 550 billion
    // objects at the last level. The limit therefore has to stop the load while it builds, not
    // count afterwards.
    nlohmann::json p = {{"name", "level" + std::to_string(i)}, {"children", nlohmann::json::array()}};
    if (i < 13)
      for (int c = 0; c < 8; ++c)
        p["children"].push_back({{"prefab", "prefabs/chain" + std::to_string(i + 1) + ".json"}});
    t.assets().write("prefabs/chain" + std::to_string(i) + ".json", p.dump());
  }
  // A smaller limit than the default, so that the test ends in a moment.
  t.engine().loader().set_limits({.objects = 5000, .components = SceneLoader::kMaxComponents});
  EXPECT_FALSE(load(R"({"objects": [{"prefab": "prefabs/chain0.json"}]})"));
  const std::string& err = t.engine().loader().last_error();
  EXPECT_NE(err.find("the scene makes more than 5000 objects"), std::string::npos) << err;
  EXPECT_EQ(err.rfind("Cannot load scene scenes/x.json: level0/level1/", 0), 0u) << err;

  // The object limit goes back to its default, so that the component limit is what stops this
  // load. Ten are allowed, so the error names the eleventh, at index 10.
  t.engine().loader().set_limits({.objects = SceneLoader::kMaxObjects, .components = 10});
  nlohmann::json many = {{"name", "A"}, {"components", nlohmann::json::array()}};
  for (int i = 0; i < 11; ++i) many["components"].push_back({{"type", "Probe"}});
  EXPECT_FALSE(load(nlohmann::json({{"objects", {many}}}).dump()));
  EXPECT_NE(t.engine().loader().last_error().find("A.components[10]: the scene makes more than 10 components"),
            std::string::npos)
      << t.engine().loader().last_error();
}

// A small scene that uses one large prefab many times: each use copies all of it, so the load
// stops at its byte limit, long before the counts of objects or components.
TEST_F(SceneFiles, ALoadThatWouldCopyALargePrefabTooOftenFailsCleanly) {
  nlohmann::json big = {{"name", "big"},
                        {"components", {{{"type", "Probe"}, {"settings", {{"tags", {std::string(1 << 20, 'x')}}}}}}}};
  t.assets().write("prefabs/big.json", big.dump());
  nlohmann::json scene = {{"objects", nlohmann::json::array()}};
  for (int i = 0; i < 40; ++i) scene["objects"].push_back({{"prefab", "prefabs/big.json"}});
  // A smaller limit than the default, so that the test ends in a moment.
  t.engine().loader().set_limits({.bytes = 16 << 20});
  EXPECT_FALSE(load(scene.dump()));
  const std::string& err = t.engine().loader().last_error();
  EXPECT_NE(err.find("scenes/x.json: objects[15]: the scene makes objects from more than 16 MB of scene and prefab "
                     "text (a large prefab used many times?)"),
            std::string::npos)
      << err;
  // The same prefab used as often as the limit allows loads.
  scene["objects"] = nlohmann::json::array();
  // Eight uses need about 8 MB. The failed load before had already counted more than 15 MB on this
  // loader, so this passes only if each load counts from zero.
  for (int i = 0; i < 8; ++i) scene["objects"].push_back({{"prefab", "prefabs/big.json"}});
  EXPECT_TRUE(load(scene.dump())) << t.engine().loader().last_error();
}

TEST_F(SceneFiles, PrefabsMergeAndGeneratorsExpand) {
  t.assets().write("prefabs/tree.json",
                   R"({"name": "tree", "tag": "hurdle", "components": [{"type": "Probe", "count": 1}]})");
  // A generator gets its entry from the scene and returns an array of ordinary objects, which may
  // in turn use prefabs.
  t.engine().loader().add_generator("row", [](const nlohmann::json& e) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < e["n"].get<int>(); ++i)
      out.push_back({{"prefab", "prefabs/tree.json"},
                     {"name", "pine" + std::to_string(i)},
                     {"transform", {{"position", {i, 0, 0}}}}});
    // What one object adds to its prefab stays its own.
    out[0]["children"] = nlohmann::json::array({{{"name", "cone"}}});
    return out;
  });
  auto scene = load(R"({"objects": [{"generator": "row", "n": 3}]})");
  ASSERT_TRUE(scene) << t.engine().loader().last_error();
  // Three trees and one cone. A parent comes first with its children right behind, so the order is
  // pine0, cone, pine1, pine2.
  ASSERT_EQ(scene->objects.size(), 4u);
  EXPECT_EQ(scene->objects[1]->path(), "pine0/cone");
  // pine2 comes from the same prefab as pine0; a cone here would mean that pine0's children had
  // been merged into the shared prefab.
  EXPECT_EQ(scene->objects[3]->transform().child_count(), 0);
  // A value in the entry replaces the prefab's, and what the entry leaves out stays: the name tree
  // gives way to pine2, while the tag and the Probe with count 1 come through.
  EXPECT_EQ(scene->objects[3]->name(), "pine2");
  EXPECT_EQ(scene->objects[3]->tag(), "hurdle");
  EXPECT_EQ(scene->objects[3]->transform().position().x, 2);
  EXPECT_EQ(scene->objects[3]->get_component<Probe>()->count, 1);
}

}  // namespace
}  // namespace sw
