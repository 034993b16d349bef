#include <gtest/gtest.h>

#include "engine/render/mesh_builder.h"

namespace sw {
namespace {

constexpr const char* kSquare = R"(# two materials, shared corners
v 0 0 0
v 1 0 0
v 1 0 1
v 0 0 1
vt 0 0
vt 1 1
vn 0 1 0
usemtl world/grass
f 1/1/1 2/2/1 3/2/1 4/1/1
usemtl world/rock
f 1//1 2//1 3//1
f 1 3 4
usemtl world/grass
f 4/1 3/2 1/1
)";

TEST(ObjMesh, CornersFacesAndMaterialSlots) {
  std::string error;
  auto m = parse_obj_mesh(kSquare, error);
  ASSERT_TRUE(m) << error;
  // Each distinct corner text is one vertex: "1/1/1" and "1//1" and "1" are three.
  EXPECT_EQ(m->vertices.size(), 4u + 3u + 3u + 3u);
  ASSERT_EQ(m->submeshes.size(), 2u);
  // The quad fans into two triangles; the later grass face joins the first slot.
  EXPECT_EQ(m->submeshes[0].size(), 6u + 3u);
  EXPECT_EQ(m->submeshes[1].size(), 3u + 3u);
  const MeshVertex& first = m->vertices[m->submeshes[0][1]];
  EXPECT_EQ(first.position.x, 1);
  EXPECT_EQ(first.uv.x, 1);
  EXPECT_EQ(first.normal.y, 1);
  // A corner without a normal points up, one without uvs sits at 0.
  const MeshVertex& bare = m->vertices[m->submeshes[1][4]];
  EXPECT_EQ(bare.normal.y, 1);
  EXPECT_EQ(bare.uv.x, 0);
  EXPECT_EQ(m->bounds_min.x, 0);
  EXPECT_EQ(m->bounds_max.z, 1);
}

TEST(ObjMesh, NumbersInEveryNotation) {
  std::string error;
  auto m = parse_obj_mesh("v -1.5 2e1 +0.25\nv 3 .5 -4.\nv 0 0 0\nf 1 2 3\n", error);
  ASSERT_TRUE(m) << error;
  EXPECT_FLOAT_EQ(m->vertices[0].position.x, -1.5f);
  EXPECT_FLOAT_EQ(m->vertices[0].position.y, 20);
  EXPECT_FLOAT_EQ(m->vertices[0].position.z, 0.25f);
  EXPECT_FLOAT_EQ(m->vertices[1].position.y, 0.5f);
  EXPECT_FLOAT_EQ(m->vertices[1].position.z, -4);
  // Broken numbers read as 0, and so does the rest of their line: no NaN gets into a mesh.
  m = parse_obj_mesh("v 1 nan 3\nv inf 1e99 2\nv 1 x 3\nf 1 2 3\n", error);
  ASSERT_TRUE(m) << error;
  for (const MeshVertex& v : m->vertices) EXPECT_EQ(v.position.y, 0);
  EXPECT_EQ(m->vertices[0].position.x, 1);
  EXPECT_EQ(m->vertices[0].position.z, 0);
  EXPECT_EQ(m->vertices[1].position.x, 0);
}

TEST(ObjMesh, BadFilesSayWhichLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "line 4: bad face"},
                 Case{"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: index out of range"},
                 Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: index out of range"},
                 Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/2 2 3\n", "line 4: index out of range"},
                 Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//5 2 3\n", "line 4: index out of range"},
                 Case{"# nothing\n", "no vertices"}, Case{"", "no vertices"}}) {
    std::string error;
    EXPECT_FALSE(parse_obj_mesh(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ObjMesh, WindowsLineEndsAndUnknownLinesAreFine) {
  std::string error;
  auto m = parse_obj_mesh("o thing\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\ns off\r\nf 1 2 3\r\n", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->submeshes[0].size(), 3u);
}

}  // namespace
}  // namespace sw
