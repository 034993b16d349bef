// Meshes made at load from recipe files: a recipe type the game registers, its fields filled
// from the file as a scene fills a component's, the mesh kept under the recipe's path while in
// use, and a clear reason for every file that is not a recipe the engine can make.
#include "platform/mesh_recipe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/core/world.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// A row of copies of a model, `count` of them a unit apart along x.
struct row : MeshRecipe {
  static constexpr const char* type_name = "row";
  static void describe(TypeBuilder<row>& t) { t.field("model", &row::model).field("count", &row::count); }
  std::shared_ptr<Mesh> make(std::string& error) const override {
    ++made;
    if (count < 1) {
      error = "count must be 1 or more";
      return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->submeshes.resize(1);
    for (int i = 0; i < count; ++i)
      for (const MeshVertex& v : model->vertices) {
        mesh->submeshes[0].push_back(static_cast<uint32_t>(mesh->vertices.size()));
        mesh->vertices.push_back({v.position + Vec3{float(i), 0, 0}, v.normal, v.uv});
      }
    return mesh;
  }
  static inline int made = 0;  // meshes made so far, by every row
  std::shared_ptr<Mesh> model;
  int32_t count = 1;
};

class MeshRecipes : public testing::Test {
 protected:
  MeshRecipes() {
    t.engine().registry().add_recipe<row>();
    t.assets().write("meshes/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    row::made = 0;
  }
  std::shared_ptr<Mesh> load(const std::string& name, const std::string& recipe) {
    t.assets().write(name, recipe);
    return t.engine().assets().load<Mesh>(name);
  }
  test::TestEngine t;
};

TEST_F(MeshRecipes, MakeTheirMeshOnceWhileItIsInUse) {
  auto mesh = load("meshes/rows.json", R"({"recipe": "row", "model": "meshes/tri.obj", "count": 3})");
  ASSERT_NE(mesh, nullptr) << t.engine().assets().last_error();
  EXPECT_EQ(mesh->vertices.size(), 9u);
  EXPECT_FLOAT_EQ(mesh->bounds_max.x, 3);  // bounds are the engine's to set
  EXPECT_EQ(mesh->path(), "meshes/rows.json");

  // A scene that names it while another holds it (a ride loaded again) gets the same mesh.
  t.assets().write("scenes/build.json", R"({"scenes": ["rows"]})");
  t.assets().write("scenes/rows.json", R"({"objects": [{"name": "Rows", "components": [
                                           {"type": "MeshRenderer", "mesh": "meshes/rows.json"}]}]})");
  ASSERT_TRUE(t.engine().load_scene(0));
  ASSERT_TRUE(t.engine().load_scene(0));
  EXPECT_EQ(row::made, 1);
  auto* renderer = t.world().find("Rows")->get_component<MeshRenderer>();
  EXPECT_EQ(renderer->mesh, mesh);
}

TEST_F(MeshRecipes, ThatCannotBeMadeFailTheirLoadWithTheReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"not json", "not a recipe: a recipe file is a JSON object"},
      {"[1, 2]", "not a recipe: a recipe file is a JSON object"},
      {R"({"count": 3})", "not a recipe: it names no \"recipe\" type"},
      {R"({"recipe": "hedge"})", "no recipe type \"hedge\""},
      {R"({"recipe": "row", "model": "meshes/tri.obj", "length": 3})", "row: row has no field \"length\""},
      {R"({"recipe": "row", "model": "meshes/tri.obj", "count": "three"})",
       "row.count: expected an integer, found \"three\""},
      {R"({"recipe": "row", "model": "meshes/gone.obj"})", "row.model: cannot load Mesh \"meshes/gone.obj\""},
      {R"({"recipe": "row", "model": "meshes/tri.obj", "count": 0})", "count must be 1 or more"},
      // A recipe made of itself, directly or through another, ends instead of recursing.
      {R"({"recipe": "row", "model": "meshes/bad.json"})", "row.model: cannot load Mesh \"meshes/bad.json\""},
      {R"({"recipe": "row", "model": "meshes/other.json"})", "row.model: cannot load Mesh \"meshes/other.json\""},
  };
  t.assets().write("meshes/other.json", R"({"recipe": "row", "model": "meshes/bad.json"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(load("meshes/bad.json", c.file), nullptr);
    EXPECT_TRUE(t.logged("Cannot load asset \"meshes/bad.json\": " + std::string(c.reason)))
        << t.log().messages().back();
  }
  EXPECT_TRUE(t.logged("Cannot load asset \"meshes/bad.json\": it is made of itself"));
}

}  // namespace
}  // namespace sw
