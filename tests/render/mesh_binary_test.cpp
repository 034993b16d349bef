// Packed meshes: tools/pack_meshes.py writes them from OBJ files, the game reads them instead.
// What it reads must be what the OBJ reader makes of the same file, to the bit.
#include "engine/render/mesh_binary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/asset_cache.h"
#include "engine/render/mesh_builder.h"
#include "support/test_engine.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void expect_same(const Mesh& packed, const Mesh& obj) {
  ASSERT_EQ(packed.vertices.size(), obj.vertices.size());
  EXPECT_EQ(std::memcmp(packed.vertices.data(), obj.vertices.data(), obj.vertices.size() * sizeof(MeshVertex)), 0);
  EXPECT_EQ(packed.submeshes, obj.submeshes);
  EXPECT_EQ(packed.bounds_min, obj.bounds_min);
  EXPECT_EQ(packed.bounds_max, obj.bounds_max);
}

// The game's own packing tool run on `assets`/meshes; its exit status.
int run_packer(const fs::path& assets, bool quiet = false) {
  std::string cmd = "SLOPEWOOD_ASSET_ROOT='" + assets.string() + "' python3 '" +
                    (fs::path(SLOPEWOOD_SOURCE_DIR) / "tools" / "pack_meshes.py").string() + "'" +
                    (quiet ? " 2>/dev/null" : "");
  return std::system(cmd.c_str());
}

void pack(const fs::path& assets) { ASSERT_EQ(run_packer(assets), 0); }

TEST(PackedMeshes, EveryShippedMeshIsItsObjToTheBit) {
  fs::path meshes = fs::path(SLOPEWOOD_SOURCE_DIR) / "assets" / "meshes";
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(meshes)) {
    const fs::path& p = entry.path();
    if (p.extension() == ".mesh") {
      EXPECT_TRUE(fs::exists(fs::path(p).replace_extension(".obj"))) << p;
    }
    if (p.extension() != ".obj") continue;
    SCOPED_TRACE(p.string());
    ++count;
    std::string error;
    auto obj = parse_obj_mesh(read(p), error);
    ASSERT_TRUE(obj) << error;
    auto packed = read_binary_mesh(read(fs::path(p).replace_extension(".mesh")), error);
    ASSERT_TRUE(packed) << error << " (tools/make_assets packs the meshes)";
    expect_same(*packed, *obj);
  }
  EXPECT_GT(count, 10);
}

// Corners in every form, faces before the first material, a fan, a material coming back, and
// numbers in every notation, one of them a hair above the midpoint of two floats (a reading
// through a double rounds it the wrong way).
constexpr const char* kTricky = R"(# faces before any material
v 0 0 0
v 1.0000000596046447755 0 0
v 1 +0.25 1
v .5 -4. 2e1
v 1e-40 3.4028234e38 -0
vt 0.1 0.7
vn 0 0 -1
f 1 2 3
usemtl rock
f 1/1/1 2/1/1 3/1/1 4/1/1 5/1/1
usemtl grass
f 1//1 2//1 3//1
f 1/1 4/1 5
usemtl rock
f 5 4 3
)";

TEST(PackedMeshes, ThePackerReadsAnObjAsTheGameDoes) {
  test::TempDir dir;
  dir.write("meshes/tricky.obj", kTricky);
  pack(dir.path());
  std::string error;
  auto obj = parse_obj_mesh(kTricky, error);
  ASSERT_TRUE(obj) << error;
  ASSERT_EQ(obj->submeshes.size(), 3u);
  EXPECT_EQ(obj->vertices[1].position.x, 1.00000012f);  // rounded up, as the text says
  auto packed = read_binary_mesh(dir.read("meshes/tricky.mesh"), error);
  ASSERT_TRUE(packed) << error;
  expect_same(*packed, *obj);

  // The OBJ gone, its packed form goes too; an OBJ the packer cannot read as the game does
  // stops it.
  fs::remove(dir.path() / "meshes/tricky.obj");
  dir.write("meshes/odd.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3abc\n");
  EXPECT_NE(run_packer(dir.path(), true), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "meshes/tricky.mesh"));
  EXPECT_FALSE(fs::exists(dir.path() / "meshes/odd.mesh"));
}

TEST(PackedMeshes, DamagedFilesAreRefusedWithTheReason) {
  test::TempDir dir;
  dir.write("meshes/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  pack(dir.path());
  const std::string good = dir.read("meshes/tri.mesh");
  std::string error;
  ASSERT_TRUE(read_binary_mesh(good, error)) << error;
  auto with = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  const size_t counts = 8, first_float = 20, first_index = 20 + 3 * 8 * 4;
  struct Case {
    const char* what;
    std::string data;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", "not a mesh file of this version"},
      {"an OBJ", "v 0 0 0\n", "not a mesh file of this version"},
      {"another version", with(7, "\2"s), "not a mesh file of this version"},
      {"cut in its counts", good.substr(0, 12), "cut short"},
      {"cut short", good.substr(0, good.size() - 1), "its size does not match its counts"},
      {"a byte too many", good + "x", "its size does not match its counts"},
      {"four billion vertices", with(counts, "\xff\xff\xff\xff"s), "its size does not match its counts"},
      {"four billion submeshes", with(counts + 4, "\xff\xff\xff\xff"s), "cut short"},
      {"four billion indices", with(counts + 8, "\xff\xff\xff\xff"s), "its size does not match its counts"},
      {"no vertices", good.substr(0, 8) + std::string(8, '\0'), "no vertices"},
      {"an index out of range", with(first_index, "\3\0\0\0"s), "an index is out of range"},
      {"an index wrapping round", with(first_index + 4, "\xff\xff\xff\xff"s), "an index is out of range"},
      {"not a number", with(first_float, "\0\0\xc0\x7f"s), "a number is not finite"},
      {"infinite", with(first_float + 4, "\0\0\x80\x7f"s), "a number is not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error.clear();
    EXPECT_FALSE(read_binary_mesh(c.data, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(PackedMeshes, TheAssetCacheReadsThePackedFormBesideAnObj) {
  test::TestEngine t;
  test::TempDir& assets = t.assets();
  assets.write("meshes/quad.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n");
  pack(assets.path());
  // An OBJ saying something else than its packed form shows which of them is read.
  assets.write("meshes/quad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  assets.write("meshes/plain.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  AssetCache& cache = t.engine().assets();
  auto quad = cache.load<Mesh>("meshes/quad.obj");
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->vertices.size(), 4u);
  EXPECT_EQ(quad->path(), "meshes/quad.obj");
  auto direct = cache.load<Mesh>("meshes/quad.mesh");
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->vertices.size(), 4u);
  auto plain = cache.load<Mesh>("meshes/plain.obj");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->vertices.size(), 3u);

  // A damaged packed form is told of, and the OBJ read after all.
  assets.write("meshes/broken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  assets.write("meshes/broken.mesh", "SWMESH");
  auto broken = cache.load<Mesh>("meshes/broken.obj");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->vertices.size(), 3u);
  EXPECT_TRUE(
      t.logged("The packed form \"meshes/broken.mesh\" cannot be read (not a mesh file of this version); "
               "reading \"meshes/broken.obj\" instead"));

  // So is one that is no regular file or is too large to be one, without reading it.
  assets.write("meshes/folder.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  fs::create_directories(assets.path() / "meshes/folder.mesh");
  assets.write("meshes/huge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  assets.write("meshes/huge.mesh", "");
  fs::resize_file(assets.path() / "meshes/huge.mesh", std::uintmax_t{65} << 20);  // sparse: no disk used
  for (const char* name : {"folder", "huge"}) {
    SCOPED_TRACE(name);
    auto mesh = cache.load<Mesh>("meshes/"s + name + ".obj");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 3u);
  }
  EXPECT_TRUE(
      t.logged("The packed form \"meshes/folder.mesh\" cannot be read (it is a directory, not a file); "
               "reading \"meshes/folder.obj\" instead"));
  EXPECT_TRUE(
      t.logged("The packed form \"meshes/huge.mesh\" cannot be read (it is 68157440 bytes, more than the "
               "67108864 allowed); reading \"meshes/huge.obj\" instead"));

  // The browser build ships the packed forms alone.
  fs::rename(assets.path() / "meshes/quad.mesh", assets.path() / "meshes/alone.mesh");
  auto alone = cache.load<Mesh>("meshes/alone.obj");
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->vertices.size(), 4u);
}

}  // namespace
}  // namespace sw
