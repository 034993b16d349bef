// Views an SDK puts over the game: the topmost one holding the input gets the tap that ends in a
// frame it held, and the game underneath sees no click or touch while any of them holds it.
#include "engine/core/overlays.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "platform/input.h"
#include "support/test_engine.h"

namespace sw {
namespace {

class StubOverlay : public Overlay {
 public:
  void draw(OverlayPainter&) override {}
  bool holds_input() const override { return holds; }
  bool covers_app() const override { return covers; }
  void tap(Vec2 point) override { taps.push_back(point); }
  std::vector<OverlayControl> controls() const override { return {}; }
  bool holds = false, covers = false;
  std::vector<Vec2> taps;
};

// Counts the clicks and touches the game sees.
class GameTaps : public Behaviour {
 public:
  static constexpr const char* type_name = "GameTaps";
  static void describe(TypeBuilder<GameTaps>&) {}
  void update() override {
    clicks += input().mouse_button_up(0);
    touches += input().touch_count();
  }
  int clicks = 0, touches = 0;
};

TEST(Overlays, TheTopmostOneHoldingTheInputTakesTheTapAndTheGameNone) {
  struct Case {
    bool bottom_holds, top_holds;
    size_t bottom_taps, top_taps;
    bool game_sees_it;
  };
  const Case cases[] = {
      {false, false, 0, 0, true},
      {true, false, 1, 0, false},
      {false, true, 0, 1, false},
      {true, true, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bottom holds " << c.bottom_holds << ", top holds " << c.top_holds);
    test::TestEngine t;  // 1280 x 800
    t.engine().registry().add<GameTaps>();
    auto& game = t.object("Game").add_component<GameTaps>();
    auto bottom = std::make_shared<StubOverlay>(), top = std::make_shared<StubOverlay>();
    t.engine().overlays().add(bottom);
    t.engine().overlays().add(top);
    bottom->holds = c.bottom_holds;
    top->holds = c.top_holds;
    t.frames(1);  // the hold is decided at the end of a frame, for the next one

    InputState& in = t.engine().input();
    const Vec2 p{100, 800 - 30};  // 30 pixels from the top
    in.set_pointer(p);
    in.press_pointer();
    in.report_touch(0, TouchPhase::Began, p, t.engine().clock().unscaled_time());
    t.frames(1);
    in.release_pointer();
    in.report_touch(0, TouchPhase::Ended, p, t.engine().clock().unscaled_time());
    t.frames(1);

    EXPECT_EQ(bottom->taps.size(), c.bottom_taps);
    EXPECT_EQ(top->taps.size(), c.top_taps);
    for (const auto& taps : {bottom->taps, top->taps})
      for (Vec2 tap : taps) EXPECT_EQ(tap, Vec2(100, 30)) << "from the top left, as overlays draw";
    EXPECT_EQ(game.clicks == 1, c.game_sees_it);
    EXPECT_EQ(game.touches > 0, c.game_sees_it);
  }
}

}  // namespace
}  // namespace sw
