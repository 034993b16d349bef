#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "engine/core/state_dump.h"
#include "engine/gui/ui_system.h"
#include "support/test_engine.h"

namespace sw {
namespace {

class Counter : public Behaviour {
 public:
  static constexpr const char* type_name = "Counter";
  // The button's listener finds its target by the text "hit", so the method has to be registered
  // under that same name.
  static void describe(TypeBuilder<Counter>& t) { t.method("hit", &Counter::hit); }
  int hits = 0;
  void hit() { ++hits; }
};

// Positions count from the parent's top-left corner with y downwards, and size is added to the
// span between the anchors. For the top-right case the anchor is at x 100 + 400 = 500, the offset
// moves it to 490, and a pivot of 1 puts the whole 50 width to its left: 440. For the inset case
// the anchors span 400 x 200 and the size of -20 shrinks that to 380 x 180, centred.
TEST(CanvasUi, RectTransformPlacesByAnchorsPivotAndSize) {
  const Rect parent{100, 50, 400, 200};
  struct Case {
    Vec2 amin, amax, pivot, position, size;
    Rect expected;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},  // centred
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, parent},                              // stretched
      {{1, 0}, {1, 0}, {1, 0}, {-10, 20}, {50, 50}, {440, 70, 50, 50}},                    // top-right corner
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},             // inset
  };
  for (const auto& c : cases) {
    RectTransform rt;
    rt.anchor_min = c.amin;
    rt.anchor_max = c.amax;
    rt.pivot = c.pivot;
    rt.position = c.position;
    rt.size = c.size;
    EXPECT_EQ(rt.place_in(parent), c.expected);
  }
}

struct UiFixture {
  UiFixture() : t(test::TestEngineOptions{.width = 2560, .height = 1600}) {
    GameObject& canvas = t.object("Canvas");
    canvas.add_component<Canvas>();
    target = &t.object("Target").add_component<Counter>();
    button_object = &element("Btn", canvas, {0, 0, 200, 100});
    button_object->add_component<Image>();
    button = &button_object->add_component<Button>();
    button->onClick.listeners.push_back({Ref<GameObject>(target->game_object()), "hit"});
    // Made after the button under the same parent, so it lies on top, over the left half of the
    // button only. It starts inactive and neither draws nor takes taps until a test turns it on.
    cover = &element("Cover", canvas, {0, 0, 100, 100});
    cover->add_component<Image>();
    cover->set_active(false);
    t.frames(1);
  }
  // An element at a top-left position in canvas units.
  GameObject& element(const std::string& name, GameObject& parent, Rect r) {
    GameObject& o = t.object(name);
    o.transform().set_parent(&parent.transform(), false);
    auto& rt = o.add_component<RectTransform>();
    // With both anchors on one point the span is zero, so size is the element's full size, and a
    // pivot at the corner makes position its top-left.
    rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
    rt.position = {r.x, r.y};
    rt.size = {r.width, r.height};
    return o;
  }
  // A tap at a canvas point; the screen is twice the canvas.
  void tap(Vec2 canvas_point) {
    auto& in = t.engine().input();
    // Canvas point {150, 50} becomes pointer {300, 1500}: doubled, then y flipped because the
    // pointer counts from the bottom.
    in.set_pointer({canvas_point.x * 2, 1600 - canvas_point.y * 2});
    in.press_pointer();
    t.frames(1);
    in.release_pointer();
    t.frames(1);
  }
  test::TestEngine t;
  Counter* target;
  GameObject* button_object;
  Button* button;
  GameObject* cover;
};

TEST(CanvasUi, ButtonsAreClickedByPointerOrByNameUnlessCoveredOrInactive) {
  UiFixture f;
  f.tap({150, 50});
  EXPECT_EQ(f.target->hits, 1);
  f.tap({300, 50});  // beside it
  EXPECT_EQ(f.target->hits, 1);
  // An image drawn over the button takes the press; beside the cover the button still works.
  f.cover->set_active(true);
  f.tap({50, 50});
  EXPECT_EQ(f.target->hits, 1);
  f.tap({150, 50});
  EXPECT_EQ(f.target->hits, 2);
  // The script's `click OBJECT` message.
  f.button_object->send_message("click");
  EXPECT_EQ(f.target->hits, 3);
  // A button that is not interactable ignores both ways of clicking, the message as well as the
  // tap.
  f.button->interactable = false;
  f.button_object->send_message("click");
  f.tap({150, 50});
  EXPECT_EQ(f.target->hits, 3);
  f.button->interactable = true;
  f.button_object->set_active(false);
  f.button_object->send_message("click");
  EXPECT_EQ(f.target->hits, 3);
}

TEST(CanvasUi, DrawListAndDumpShowVisibleElements) {
  UiFixture f;
  auto& image = *f.button_object->get_component<Image>();
  image.sprite = std::make_shared<Texture>();
  image.sprite->set_path("ui/button.png");
  GameObject& label = f.element("Label", *f.button_object, {0, 0, 200, 100});
  label.add_component<Text>().text = "PLAY";
  f.t.frames(1);
  const auto& items = f.t.engine().ui().draw_list().items;
  // The button's image and its label; the inactive cover adds nothing.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].path, "Canvas/Btn");
  // The 200 x 100 canvas element in screen pixels, twice as large.
  EXPECT_EQ(items[0].screen_rect, (Rect{0, 0, 400, 200}));
  EXPECT_EQ(items[1].text, "PLAY");
  auto dump = dump_state(f.t.engine());
  EXPECT_EQ(dump["ui"][0]["texture"], "ui/button.png");
  EXPECT_EQ(dump["ui"][1]["text"], "PLAY");
  // A disabled image is not drawn; the dump's component fields still show it with its flag.
  image.set_enabled(false);
  f.t.frames(1);
  EXPECT_EQ(f.t.engine().ui().draw_list().items.size(), 1u);
  dump = dump_state(f.t.engine());
  for (const auto& o : dump["objects"])
    if (o["path"] == "Canvas/Btn")
      for (const auto& c : o["components"])
        if (c["type"] == "Image") {
          EXPECT_EQ(c["enabled"], false);
          EXPECT_EQ(c["fields"]["sprite"], "ui/button.png");
        }
}

// A screen canvas keeps its shape on any screen: one scale into the safe area, each element at its
// anchor, a backdrop marked fill_screen under the notch too, and a small button's taps over a
// finger's width.
TEST(CanvasUi, AScreenCanvasScalesUniformlyIntoTheSafeArea) {
  struct Case {
    const char* what;
    int w, h;
    float dpi;
    Rect insets;                    // left, top, right, bottom
    Rect corner, middle, backdrop;  // screen pixels
  };
  const Case cases[] = {
      {"the reference", 1280, 800, 0, {}, {1160, 24, 96, 96}, {590, 375, 100, 50}, {0, 0, 1280, 800}},
      // 20:9 matches the height: the corner stays in the corner, nothing is stretched.
      {"a wide phone",
       2400,
       1080,
       420,
       {},
       {2238, 32.4f, 129.6f, 129.6f},
       {1132.5f, 506.25f, 135, 67.5f},
       {0, 0, 2400, 1080}},
      // 4:3 matches the width.
      {"a 4:3 window", 800, 600, 0, {}, {725, 15, 60, 60}, {368.75f, 284.375f, 62.5f, 31.25f}, {0, 0, 800, 600}},
      // A notch on each side and a bar below: the canvas lies between them, the backdrop does not.
      {"a notched phone",
       2532,
       1170,
       480,
       {141, 0, 141, 63},
       {2224.95f, 33.21f, 132.84f, 132.84f},
       {1196.81f, 518.91f, 138.38f, 69.19f},
       {0, 0, 2532, 1170}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine t(test::TestEngineOptions{.width = c.w, .height = c.h});
    t.engine().screen().set_dpi(c.dpi);
    t.engine().screen().set_safe_insets(c.insets.x, c.insets.y, c.insets.width, c.insets.height);
    GameObject& canvas = t.object("Canvas");
    canvas.add_component<Canvas>();
    auto place = [&](const char* name, Vec2 anchor, Vec2 position, Vec2 size) -> RectTransform& {
      GameObject& o = t.object(name);
      o.transform().set_parent(&canvas.transform(), false);
      auto& rt = o.add_component<RectTransform>();
      rt.anchor_min = rt.anchor_max = rt.pivot = anchor;
      rt.position = position;
      rt.size = size;
      o.add_component<Image>();
      return rt;
    };
    RectTransform& backdrop = place("Backdrop", {0, 0}, {0, 0}, {0, 0});
    backdrop.anchor_max = {1, 1};
    backdrop.fill_screen = true;
    place("Corner", {1, 0}, {-24, 24}, {96, 96}).game_object().add_component<Button>();
    place("Middle", {0.5f, 0.5f}, {0, 0}, {100, 50});
    t.frames(1);
    auto item = [&](const std::string& path) {
      for (const UiDrawItem& i : t.engine().ui().draw_list().items)
        if (i.path == path) return i;
      ADD_FAILURE() << "no " << path;
      return UiDrawItem{};
    };
    auto near = [](const Rect& a, const Rect& b) {
      return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f && std::fabs(a.width - b.width) < 0.5f &&
             std::fabs(a.height - b.height) < 0.5f;
    };
    const UiDrawItem corner = item("Canvas/Corner");
    EXPECT_TRUE(near(corner.screen_rect, c.corner))
        << corner.screen_rect.x << " " << corner.screen_rect.y << " " << corner.screen_rect.width;
    EXPECT_FLOAT_EQ(corner.screen_rect.width, corner.screen_rect.height) << "not stretched";
    EXPECT_TRUE(near(item("Canvas/Middle").screen_rect, c.middle));
    EXPECT_TRUE(near(item("Canvas/Backdrop").screen_rect, c.backdrop));
    // A finger is 48 points wide: the touch area reaches past a smaller picture, on the screen.
    const float finger = 48 * t.engine().screen().pixels_per_point();
    EXPECT_GE(corner.touch.width, std::max(finger, corner.screen_rect.width) - 0.01f);
    EXPECT_GE(corner.touch.height, std::max(finger, corner.screen_rect.height) - 0.01f);
    EXPECT_LE(corner.touch.x_max(), static_cast<float>(c.w) + 0.01f);
    EXPECT_GE(corner.touch.y, -0.01f);
  }
}

}  // namespace
}  // namespace sw
