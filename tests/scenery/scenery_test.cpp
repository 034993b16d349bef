// The scenery the game makes at load from its recipes is the scenery the asset tools make of the
// same table: each kind of recipe in assets/ against the tool's own mesh of it
// (tools/make_meshes.py --baked), submesh by submesh and corner by corner, within the rounding
// of the tool's files. And a recipe whose numbers cannot be laid out says why instead.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_cache.h"
#include "platform/assets.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// How far a corner may lie from the tool's: its files keep four decimals, the game places models
// read from such files, and a float a few thousand units out steps by a quarter of a thousandth.
constexpr float kPositionSlack = 1e-3f, kNormalSlack = 5e-4f;

float apart(Vec3 a, Vec3 b) { return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)}); }

// Empty when the meshes match; else where and how they first differ.
std::string difference(const Mesh& made, const Mesh& tool) {
  if (made.submeshes.size() != tool.submeshes.size())
    return std::to_string(made.submeshes.size()) + " submeshes, the tool's " + std::to_string(tool.submeshes.size());
  for (size_t s = 0; s < tool.submeshes.size(); ++s) {
    const auto &a = made.submeshes[s], &b = tool.submeshes[s];
    if (a.size() != b.size())
      return "submesh " + std::to_string(s) + ": " + std::to_string(a.size() / 3) + " triangles, the tool's " +
             std::to_string(b.size() / 3);
    for (size_t i = 0; i < a.size(); ++i) {
      const MeshVertex &p = made.vertices[a[i]], &q = tool.vertices[b[i]];
      const float off = apart(p.position, q.position), turn = apart(p.normal, q.normal);
      const float uv = std::max(std::fabs(p.uv.x - q.uv.x), std::fabs(p.uv.y - q.uv.y));
      if (off > kPositionSlack || turn > kNormalSlack || uv > kPositionSlack)
        return "submesh " + std::to_string(s) + ", corner " + std::to_string(i) + ": " + std::to_string(off) +
               " away, normal " + std::to_string(turn) + " off, uv " + std::to_string(uv) + " off";
    }
  }
  return {};
}

TEST(Scenery, IsWhatTheAssetToolsMakeOfTheSameTable) {
  // One of each recipe, both banks and both forms of a forest stretch among them.
  const std::vector<std::string> meshes = {"ride/course_ground", "ride/forest_left_1",     "ride/forest_right_2_far",
                                           "ride/lane_detail_2", "ride/forest_backdrop_2", "world/menu_forest"};
  test::TestEngine tool;
  std::vector<std::string> args = {(test::source_dir() / "tools/make_meshes.py").string(), "--baked",
                                   (tool.assets_dir() / "meshes").string()};
  args.insert(args.end(), meshes.begin(), meshes.end());
  auto baked = test::run_program("python3", args);
  ASSERT_EQ(baked.exit_code, 0) << baked.output;

  test::TestEngine game({.real_assets = true});
  for (const std::string& name : meshes) {
    SCOPED_TRACE(name);
    auto made = game.engine().assets().load<Mesh>("meshes/" + name + ".json");
    ASSERT_NE(made, nullptr) << game.engine().assets().last_error();
    auto theirs = tool.engine().assets().load<Mesh>("meshes/" + name + ".obj");
    ASSERT_NE(theirs, nullptr) << tool.engine().assets().last_error();
    EXPECT_EQ(difference(*made, *theirs), "");
    // Sharing corners as the tool's files do, the game holds no more vertices than it did.
    EXPECT_LE(made->vertices.size(), theirs->vertices.size() * 21 / 20);
  }
}

TEST(Scenery, ARecipeThatCannotBeLaidOutSaysWhy) {
  test::TestEngine t;
  t.assets().write("meshes/tri.obj", "usemtl a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const std::string model = R"({"mesh": "meshes/tri.obj", "materials": ["a"]})";
  const std::string forest = R"({"needles": ["n"], "trees": 2, "bushes": 1, "stumps": 1, "poles": 1)";
  struct Case {
    std::string recipe;
    std::string reason;
  };
  const Case cases[] = {
      {R"({"recipe": "forest_stretch", "forest": )" + forest + R"(}, "side": "up", "pine": )" + model + "}",
       R"(side must be "left" or "right", not "up")"},
      {R"({"recipe": "forest_stretch", "forest": )" + forest + R"(}, "variant": 4, "pine": )" + model + "}",
       "variant must be 0 to 3"},
      {R"({"recipe": "forest_stretch", "forest": )" + forest + R"(}, "pine": )" + model + "}",
       "bush needs a mesh and its materials"},
      {R"({"recipe": "forest_stretch", "forest": )" + forest + R"(, "scale": [1]}, "pine": )" + model + "}",
       "a forest needs its scale as [smallest, largest] and its needle colours"},
      // Counts far past any forest's, which would keep the load busy for minutes.
      {R"({"recipe": "far_tree_line", "forest": )" + forest + R"(, "trees": 2000000000}})",
       "trees must be 0 to 100000, not 2000000000"},
      {R"({"recipe": "far_tree_line", "forest": )" + forest + R"(}, "reach": 500, "row": 0})",
       "row must be 1 or more, not 0"},
      {R"({"recipe": "trail_detail", "tufts": ["t"], "clumps": -1, "pebble": )" + model + "}",
       "clumps must be 0 to 100000, not -1"},
      {R"({"recipe": "trail_detail", "tufts": ["t"], "clumps": 0, "pebbles": 0, "pebble": )" + model + "}",
       "it makes nothing"},
      // Numbers that reach past a float's range make no mesh of infinities.
      {R"({"recipe": "forest_stretch", "forest": )" + forest + R"(, "near": 1e308}, "trees_only": true, "pine": )" +
           model + "}",
       "its numbers make points out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    t.assets().write("meshes/bad.json", c.recipe);
    EXPECT_EQ(t.engine().assets().load<Mesh>("meshes/bad.json"), nullptr);
    EXPECT_TRUE(t.logged("Cannot load asset \"meshes/bad.json\": " + c.reason)) << t.log().messages().back();
  }
}

}  // namespace
}  // namespace sw
