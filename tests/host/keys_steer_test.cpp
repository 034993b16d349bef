// A script's keys steer a ride as the keyboard's do: the same lean building up, the same rider.
#include <gtest/gtest.h>

#include <vector>

#include "engine/host/frame_step.h"
#include "engine/host/sdl_input.h"
#include "ride/ride_fixture.h"

namespace sw {
namespace {

class KeysSteer : public test::RideTest {
 protected:
  struct Press {
    double at;  // seconds after the go signal
    Key key;
    SDL_Scancode code;
    bool down;
  };
  // Rides from the go signal for two seconds with the presses given either as script lines or
  // as SDL's key events through the desktop's translator; where the rider is across the slope
  // after each frame.
  std::vector<float> ride_with(const std::vector<Press>& presses, bool scripted) {
    start_ride(test::ride(3));
    ride_to_go();
    const double go = clock().unscaled_time();
    RunPlan plan;
    plan.seconds = go + 2;
    if (scripted)
      for (const Press& p : presses) {
        ScriptEvent e;
        e.t = go + p.at;
        e.kind = p.down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        e.key = p.key;
        plan.script.push_back(e);
      }
    FrameStep step(t->engine(), plan, nullptr);
    SdlInput keyboard(in());
    size_t next = 0;
    std::vector<float> xs;
    const double dt = 1.0 / 60;
    for (;;) {
      // SDL's events before the frame they fall in, as a script's lines come.
      double frame_end = clock().unscaled_time() + dt;
      for (; !scripted && next < presses.size() && go + presses[next].at <= frame_end + 1e-6; ++next) {
        SDL_Event e{};
        e.type = presses[next].down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = presses[next].code;
        keyboard.handle(e, clock().unscaled_time(), 1, 1280, 800);
      }
      if (!step.run(dt, keyboard.take_stand_ins())) break;
      xs.push_back(player().transform().position().x);
    }
    return xs;
  }
};

TEST_F(KeysSteer, AScriptsKeysMoveTheRiderAsTheKeyboardsDo) {
  const std::vector<Press> presses = {
      {0.2, Key::Right, SDL_SCANCODE_RIGHT, true},
      {0.9, Key::Right, SDL_SCANCODE_RIGHT, false},
      {1.1, Key::A, SDL_SCANCODE_A, true},
      {1.6, Key::A, SDL_SCANCODE_A, false},
  };
  std::vector<float> keyboard = ride_with(presses, false);
  std::vector<float> script = ride_with(presses, true);
  std::vector<float> none = ride_with({}, true);
  ASSERT_EQ(script.size(), keyboard.size());
  ASSERT_EQ(none.size(), keyboard.size());
  for (size_t f = 0; f < script.size(); ++f) ASSERT_EQ(script[f], keyboard[f]) << "frame " << f;
  // It steered: right while Right was held, then back left with A; without keys, straight on.
  const size_t right_let_go = 60, left_let_go = 100;
  EXPECT_GT(script[right_let_go], none[right_let_go] + 5);
  EXPECT_LT(script[left_let_go] - script[right_let_go], -3);
  EXPECT_EQ(none.front(), none.back());
}

}  // namespace
}  // namespace sw
