// A screen the overlay draws once for each eye (a copy in each half of the screen) is seen once in
// each eye when the whole overlay goes in front of both: each eye keeps its own copy, moved to the
// middle. Whatever has no twin, and every button, stays as drawn in both eyes.
#include "engine/gui/eye_copies.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace sw {
namespace {

GuiDrawItem item(GuiDrawItem::Kind kind, Rect rect, std::shared_ptr<Texture> texture, std::string text = {}) {
  GuiDrawItem i;
  i.kind = kind;
  i.rect = rect;
  i.matrix = Mat4::scale({2, 1.35f, 1});  // a 1280 x 800 canvas on a 2560 x 1080 screen
  i.texture = std::move(texture);
  i.text = std::move(text);
  return i;
}

TEST(EyeCopies, EachEyeSeesItsOwnCopyOfAScreenInTheMiddleAndAllElseAsDrawn) {
  using K = GuiDrawItem::Kind;
  auto backdrop = std::make_shared<Texture>(), panel = std::make_shared<Texture>(), knob = std::make_shared<Texture>();
  GuiDrawList list;
  list.screen_width = 2560;
  list.screen_height = 1080;
  list.items = {
      item(K::Texture, {0, 0, 1280, 800}, backdrop),         // drawn once over both halves
      item(K::Texture, {0, 400, 640, 232}, panel),           // a copy for each eye
      item(K::Texture, {640, 400, 640, 232}, panel),         //
      item(K::Label, {160, 580, 40, 20}, nullptr, "GO 3"),   // the same text for each eye
      item(K::Label, {800, 580, 40, 20}, nullptr, "GO 3"),   //
      item(K::Label, {160, 620, 40, 20}, nullptr, "left"),   // other texts: no twins
      item(K::Label, {800, 620, 40, 20}, nullptr, "right"),  //
      item(K::Button, {100, 700, 80, 80}, knob),             // buttons stay where taps find them
      item(K::Button, {740, 700, 80, 80}, knob),             //
      item(K::Texture, {648, 145, 625, 625}, panel),         // drawn once, in one half
      item(K::Texture, {0, 200, 640, 100}, backdrop),        // half a screen apart, yet not alike
      item(K::Texture, {640, 210, 640, 100}, backdrop),      //
  };
  const float quarter = 2560 / 4.0f;
  using S = std::optional<float>;
  const std::vector<S> left{0.0f, quarter, std::nullopt, quarter, std::nullopt, 0.0f,
                            0.0f, 0.0f,    0.0f,         0.0f,    0.0f,         0.0f};
  const std::vector<S> right{0.0f, std::nullopt, -quarter, std::nullopt, -quarter, 0.0f,
                             0.0f, 0.0f,         0.0f,     0.0f,         0.0f,     0.0f};
  EXPECT_EQ(eye_shifts(list, 0), left);
  EXPECT_EQ(eye_shifts(list, 1), right);
}

}  // namespace
}  // namespace sw
