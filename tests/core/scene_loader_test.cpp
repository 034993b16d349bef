#include "engine/core/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/assets.h"
#include "support/test_engine.h"

namespace sw {
namespace {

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
  void SetUp() override { t.engine().registry().add<Probe>(); }
  std::optional<LoadedScene> load(const std::string& text) {
    return t.engine().loader().load_text(text, "scenes/x.json", 0);
  }
  test::TestEngine t;
};

TEST_F(SceneFiles, FillFieldsByNameAndResolvePaths) {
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
  t.assets().write("prefabs/loop.json", R"({"name": "loop", "children": [{"prefab": "prefabs/loop.json"}]})");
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

TEST_F(SceneFiles, AFailedLoadKeepsTheCurrentScene) {
  t.assets().write("scenes/build.json", R"({"scenes": ["good", "bad"]})");
  t.assets().write("scenes/good.json", R"({"objects": [{"name": "Keep"}]})");
  t.assets().write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  ASSERT_TRUE(t.engine().load_scene(0));
  t.world().load(1);
  t.frames(1);
  EXPECT_EQ(t.world().active_name(), "good");
  EXPECT_NE(t.world().find("Keep"), nullptr);
}

TEST_F(SceneFiles, PrefabsMergeAndGeneratorsExpand) {
  t.assets().write("prefabs/tree.json",
                   R"({"name": "tree", "tag": "hurdle", "components": [{"type": "Probe", "count": 1}]})");
  t.engine().loader().add_generator("row", [](const nlohmann::json& e) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < e["n"].get<int>(); ++i)
      out.push_back({{"prefab", "prefabs/tree.json"},
                     {"name", "pine" + std::to_string(i)},
                     {"transform", {{"position", {i, 0, 0}}}}});
    return out;
  });
  auto scene = load(R"({"objects": [{"generator": "row", "n": 3}]})");
  ASSERT_TRUE(scene) << t.engine().loader().last_error();
  ASSERT_EQ(scene->objects.size(), 3u);
  EXPECT_EQ(scene->objects[2]->name(), "pine2");
  EXPECT_EQ(scene->objects[2]->tag(), "hurdle");
  EXPECT_EQ(scene->objects[2]->transform().position().x, 2);
  EXPECT_EQ(scene->objects[2]->get_component<Probe>()->count, 1);
}

}  // namespace
}  // namespace sw
