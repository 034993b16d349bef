// The asset cache reads only the kinds registered with it: the core alone knows none, and the
// engine's modules bring theirs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/asset_cache.h"
#include "engine/core/engine_core.h"
#include "platform/assets.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

TEST(AssetReaders, TheCoreAloneRunsAndReadsOnlyTheKindsRegisteredWithIt) {
  TempDir assets, data;
  assets.write("notes/hello.ttf", "hello");
  EngineConfig config;
  config.assets_dir = assets.path();
  config.data_dir = data.path();
  config.seed = 1;
  EngineCore core(config);
  core.run_frame(1.0 / 60);  // a frame with no module plugged in
  AssetCache& cache = core.assets();
  EXPECT_EQ(cache.load<Font>("notes/hello.ttf"), nullptr);
  EXPECT_EQ(cache.last_error(), "unknown asset type");
  EXPECT_EQ(cache.load<Mesh>("builtin:cube"), nullptr);  // built-in meshes come with their reader

  cache.add_reader(typeid(Font), {.read = [](const std::string& bytes, std::string&) {
                     auto font = std::make_shared<Font>();
                     font->ttf.assign(bytes.begin(), bytes.end());
                     return font;
                   }});
  auto font = cache.load<Font>("notes/hello.ttf");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->ttf.size(), 5u);
  EXPECT_EQ(font->path(), "notes/hello.ttf");
  EXPECT_EQ(cache.load<Font>("notes/hello.ttf"), font);  // shared while in use
  EXPECT_EQ(cache.load<Font>("notes/missing.ttf"), nullptr);
  EXPECT_EQ(cache.last_error(), "no such file");
}

TEST(AssetReaders, TheEnginesModulesBringTheirKinds) {
  TestEngine t;
  t.assets().write("materials/bark.json", R"({"color": [0.5, 0.4, 0.3]})");
  AssetCache& cache = t.engine().assets();
  auto cube = cache.load<Mesh>("builtin:cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_FALSE(cube->vertices.empty());
  EXPECT_EQ(cache.load<Mesh>("builtin:teapot"), nullptr);
  EXPECT_EQ(cache.last_error(), "no built-in mesh of that name");

  // Materials change during a run (fades): shared within a scene load, fresh after the next.
  auto bark = cache.load<Material>("materials/bark.json");
  ASSERT_NE(bark, nullptr);
  EXPECT_EQ(cache.load<Material>("materials/bark.json"), bark);
  cache.begin_scene();
  auto again = cache.load<Material>("materials/bark.json");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, bark);
}

}  // namespace
}  // namespace sw::test
