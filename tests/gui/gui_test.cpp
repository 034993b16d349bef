/*
 * Drives the immediate-mode GUI through a test engine and checks what it hit-tests, draws and
 * dumps. Behaviours issue their controls in on_gui, which runs once per pass, so a single frame
 * calls it several times with different event types. The fixture turns screen points into a press
 * and a release in separate frames, and the tests then read back the recorded passes and clicks,
 * the draw list and the JSON state dump. A frame has to run after a component or style changes
 * before the draw list shows it.
 */
#include "platform/gui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "engine/core/state_dump.h"
#include "engine/gui/gui_system.h"
#include "platform/screen.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Draws one button and one picture on the 1280 x 800 canvas and notes every pass it sees.
class CanvasHud : public Behaviour {
 public:
  static constexpr const char* type_name = "CanvasHud";
  static void describe(TypeBuilder<CanvasHud>&) {}
  // Spans x 1212 to 1282 and y 10 to 80, so it reaches 2 units past the canvas's right edge; the
  // press points in the tests are chosen against these bounds.
  static constexpr Rect kButton{1212, 10, 70, 70};
  static constexpr Rect kPanel{320, 400, 640, 232};

  std::shared_ptr<Texture> picture = std::make_shared<Texture>();
  GuiStyle style;
  std::vector<GuiEventType> clicked_in;  // event type of each pass whose button returned true
  std::vector<GuiEventType> passes;

  void on_gui() override {
    // Set in every pass, ahead of the controls, so that hit-testing and drawing share one scale.
    // The axes scale separately: 1920 x 1080 gives 1.5 across and 1.35 down.
    gui().set_matrix(Mat4::scale({screen().width() / 1280.0f, screen().height() / 800.0f, 1}));
    passes.push_back(gui().event_type());
    // Read before the button call, so the record holds the type the pass came with whatever the
    // call does to the event.
    GuiEventType before = gui().event_type();
    if (gui().button(kButton, "", style, "pause")) clicked_in.push_back(before);
    gui().draw_texture(kPanel, picture);
  }
};

// Draws in plain screen pixels, trusting the matrix to start as identity.
class CornerLabel : public Behaviour {
 public:
  static constexpr const char* type_name = "CornerLabel";
  static void describe(TypeBuilder<CornerLabel>&) {}
  void on_gui() override { gui().label({0, 0, 100, 30}, "60.00", GuiStyle{}); }
};

struct Fixture {
  explicit Fixture(int w = 1280, int h = 800) : t(test::TestEngineOptions{.width = w, .height = h}) {
    hud = &t.object("hud").add_component<CanvasHud>();
    hud->picture->set_path("ui/panel.png");
    t.frames(1);
  }
  // A press at one screen point (pixels, top-left origin) and the release at another, a frame apart.
  void drag(Vec2 from, Vec2 to) {
    // The pointer input counts y from the bottom, so a point 40 below the top of an 800-pixel
    // screen goes in as 760.
    float h = static_cast<float>(t.engine().screen().height());
    t.engine().input().set_pointer({from.x, h - from.y});
    t.engine().input().press_pointer();
    t.frames(1);
    t.engine().input().set_pointer({to.x, h - to.y});
    t.engine().input().release_pointer();
    t.frames(1);
  }
  test::TestEngine t;
  // Not owned: the component lives in the engine held by t.
  CanvasHud* hud;
};

TEST(ImmediateGui, ButtonActsInTheReleasePassOnlyWhenPressedAndReleasedOverIt) {
  const Vec2 inside{1240, 40}, outside{600, 300}, other_inside{1215, 75};
  struct Case {
    Vec2 press, release;
    size_t clicks;
  };
  const Case cases[] = {{inside, inside, 1}, {inside, other_inside, 1}, {inside, outside, 0}, {outside, inside, 0}};
  for (const auto& c : cases) {
    // A new engine for each case, so no click or held pointer carries over.
    Fixture f;
    f.drag(c.press, c.release);
    ASSERT_EQ(f.hud->clicked_in.size(), c.clicks);
    if (c.clicks) {
      EXPECT_EQ(f.hud->clicked_in[0], GuiEventType::MouseUp);
    }
  }
  // The passes of a press frame and of a release frame.
  Fixture f;
  // Drops the passes recorded by the constructor's own frame.
  f.hud->passes.clear();
  f.drag(inside, inside);
  using E = GuiEventType;
  EXPECT_EQ(f.hud->passes, (std::vector<E>{E::Layout, E::MouseDown, E::Repaint, E::Layout, E::MouseUp, E::Repaint}));
}

TEST(ImmediateGui, ScalesRectanglesToTheScreenAndResetsTheMatrixPerBehaviour) {
  struct Case {
    int w, h;
    float sx, sy;
  };
  for (const auto& c : {Case{1280, 800, 1, 1}, Case{2560, 1600, 2, 2}, Case{1920, 1080, 1.5f, 1.35f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Fixture f(c.w, c.h);
    f.t.object("fps").add_component<CornerLabel>();
    f.t.frames(1);
    const auto& items = f.t.engine().gui().draw_list().items;
    // One entry per control, though on_gui ran in more than one pass of the frame.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, GuiDrawItem::Kind::Button);
    EXPECT_EQ(items[1].rect, CanvasHud::kPanel);  // as drawn, before the matrix
    Rect s = items[1].screen_rect();
    EXPECT_FLOAT_EQ(s.x, 320 * c.sx);
    EXPECT_FLOAT_EQ(s.y, 400 * c.sy);
    EXPECT_FLOAT_EQ(s.width, 640 * c.sx);
    EXPECT_FLOAT_EQ(s.height, 232 * c.sy);
    // Unscaled at every size, which shows that the HUD's matrix did not leak into the next
    // behaviour.
    EXPECT_EQ(items[2].screen_rect(), (Rect{0, 0, 100, 30}));
    // A tap on the button's scaled place clicks it.
    f.drag({1240 * c.sx, 40 * c.sy}, {1240 * c.sx, 40 * c.sy});
    EXPECT_EQ(f.hud->clicked_in.size(), 1u);
  }
}

TEST(ImmediateGui, StateDumpListsTheLastRepaint) {
  Fixture f;
  f.hud->style.normal = std::make_shared<Texture>();
  f.hud->style.normal->set_path("ui/pause.png");
  f.t.object("fps").add_component<CornerLabel>();
  f.t.frames(1);
  const auto& items = f.t.engine().gui().draw_list().items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, "pause");  // the control's own id, for finding it in the list
  EXPECT_EQ(items[2].id, "");
  auto gui = dump_state(f.t.engine())["gui"];
  ASSERT_EQ(gui.size(), 3u);
  for (const auto& item : gui) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    // JSON objects iterate in sorted key order, so font_size goes in front and touch_rect at the
    // end.
    std::vector<std::string> expected = {"kind", "rect", "screen_rect", "text", "texture"};
    if (item["kind"] != "texture") expected.insert(expected.begin(), "font_size");
    if (item["kind"] == "button") expected.push_back("touch_rect");  // where it takes taps
    EXPECT_EQ(keys, expected);
  }
  EXPECT_EQ(gui[0]["kind"], "button");
  EXPECT_EQ(gui[0]["texture"], "ui/pause.png");
  EXPECT_EQ(gui[0]["text"], "");
  EXPECT_EQ(gui[1]["kind"], "texture");
  EXPECT_EQ(gui[1]["rect"], nlohmann::json({320, 400, 640, 232}));
  EXPECT_EQ(gui[1]["texture"], "ui/panel.png");
  EXPECT_EQ(gui[2]["kind"], "label");
  // A label keeps the texture key, with null as its value.
  EXPECT_TRUE(gui[2]["texture"].is_null());
  EXPECT_EQ(gui[2]["text"], "60.00");
}

}  // namespace
}  // namespace sw
