#include "engine/host/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_state.h"
#include "engine/host/stand_in_motion.h"
#include "engine/host/tilt_emulator.h"

namespace sw {
namespace {

SDL_Event key_event(SDL_Scancode code, bool down) {
  // Zeroed first, so the fields left unset hold no stray values.
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event mouse_event(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, and motion and button events keep x and y in different members, so the
  // position must go into the one that matches the type.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event finger_event(Uint32 type, SDL_FingerID id, float x, float y, Uint32 ms = 0) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.timestamp = ms;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;  // 0..1 of the window
  e.tfinger.y = y;
  return e;
}

TEST(KeyboardTilt, RampsSmoothlyToFullTiltAndBack) {
  struct Case {
    float steer, want;
  };
  for (Case c : {Case{1, 0.6f}, Case{-1, -0.6f}, Case{0.5f, 0.3f}}) {
    TiltEmulator tilt;
    float last = 0;
    for (int f = 0; f < 30; ++f) {  // half a second at 60 frames a second
      tilt.update(c.steer, 1.0f / 60);
      float x = tilt.x();
      EXPECT_LE(std::fabs(x), std::fabs(c.want) + 1e-5f) << "no overshoot";
      EXPECT_GE(std::fabs(x), std::fabs(last)) << "it only leans further while held";
      last = x;
    }
    EXPECT_NEAR(tilt.x(), c.want, 0.01f);
    // Not a jump: the first frame leans only a little.
    TiltEmulator fresh;
    fresh.update(c.steer, 1.0f / 60);
    EXPECT_LT(std::fabs(fresh.x()), 0.1f);
    for (int f = 0; f < 30; ++f) tilt.update(0, 1.0f / 60);
    EXPECT_NEAR(tilt.x(), 0, 0.01f);
  }
}

class SdlInputTest : public testing::Test {
 protected:
  void feed(const SDL_Event& e, double now = 0) { sdl.handle(e, now, 1.0f, 1280, 800); }
  // What the frame step does before each frame with what stands in for motion (the fingers' and
  // a gyroscope's are the host's to tell), and the frame's start.
  void frame(float dt = 1.0f / 60, float finger_steer = 0, bool gyroscope = false) {
    StandIns s = sdl.take_stand_ins();
    s.finger_steer = finger_steer;
    s.gyroscope = gyroscope;
    motion.write(state, s, dt);
    state.begin_frame();
  }
  InputState state;
  SdlInput sdl{state};
  StandInMotion motion;
};

TEST_F(SdlInputTest, ArrowKeysAndLettersTiltTheAccelerometer) {
  for (SDL_Scancode code : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D}) {
    feed(key_event(code, true));
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_NEAR(state.acceleration().x, 0.6f, 0.01f);
    // Let go and levelled out before the next key is tried, so each key is seen to tilt from rest.
    feed(key_event(code, false));
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_NEAR(state.acceleration().x, 0, 0.01f);
  }
  feed(key_event(SDL_SCANCODE_A, true));
  for (int f = 0; f < 40; ++f) frame();
  EXPECT_NEAR(state.acceleration().x, -0.6f, 0.01f);
}

TEST_F(SdlInputTest, EscapeBackspaceAndBackAreOneBackKey) {
  // Three scancodes feed one game key, Escape, so game code needs to ask for just that one.
  for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_AC_BACK}) {
    feed(key_event(code, true));
    frame();
    EXPECT_TRUE(state.key_down(Key::Escape));
    feed(key_event(code, false));
    frame();
    EXPECT_TRUE(state.key_up(Key::Escape));
  }
  // Two held at once: the back key stays down until both are up.
  feed(key_event(SDL_SCANCODE_ESCAPE, true));
  feed(key_event(SDL_SCANCODE_BACKSPACE, true));
  feed(key_event(SDL_SCANCODE_ESCAPE, false));
  frame();
  EXPECT_TRUE(state.key(Key::Escape));
  feed(key_event(SDL_SCANCODE_BACKSPACE, false));
  frame();
  EXPECT_FALSE(state.key(Key::Escape));
}

TEST_F(SdlInputTest, SpaceJumps) {
  feed(key_event(SDL_SCANCODE_SPACE, true));
  frame();
  EXPECT_TRUE(state.button_down("Jump"));
}

TEST_F(SdlInputTest, LeftMouseButtonIsFingerZero) {
  feed(mouse_event(SDL_MOUSEBUTTONDOWN, 100, 700), 1.0);
  frame();
  ASSERT_EQ(state.touch_count(), 1);
  EXPECT_EQ(state.touch(0).finger_id, 0);
  EXPECT_EQ(state.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(state.touch(0).position, (Vec2{100, 100}));  // origin bottom-left
  EXPECT_TRUE(state.mouse_button_down(0));
  // Window y 690 is 110 from the bottom, so moving up by 10 gives a positive delta. The 0.25 s
  // comes from the times passed with the events, 1.25 - 1.0, not from the frame length.
  feed(mouse_event(SDL_MOUSEMOTION, 130, 690), 1.25);
  frame();
  EXPECT_EQ(state.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(state.touch(0).delta_position, (Vec2{30, 10}));
  EXPECT_FLOAT_EQ(state.touch(0).delta_time, 0.25f);
  // No event since the last frame: the finger is still listed, but as Stationary.
  frame();
  EXPECT_EQ(state.touch(0).phase, TouchPhase::Stationary);
  feed(mouse_event(SDL_MOUSEBUTTONUP, 130, 690), 1.5);
  // The touch stays listed for the frame in which it ends, so a game can see the Ended phase; a
  // frame later it is gone.
  frame();
  EXPECT_EQ(state.touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(state.mouse_button_up(0));
  // A drag without the button is no touch.
  feed(mouse_event(SDL_MOUSEMOTION, 200, 200), 2.0);
  frame();
  EXPECT_EQ(state.touch_count(), 0);
}

TEST_F(SdlInputTest, LosingFocusCancelsTheTouchAndLetsKeysGo) {
  feed(mouse_event(SDL_MOUSEBUTTONDOWN, 100, 700), 1.0);
  feed(key_event(SDL_SCANCODE_RIGHT, true));
  frame();
  // Stands in for the key and button releases that never arrive. The touch ends as Canceled, not
  // Ended, so a game can tell it from a real release.
  sdl.release_all(1.1);
  frame();
  ASSERT_EQ(state.touch_count(), 1);
  EXPECT_EQ(state.touch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(state.touch(0).delta_position, (Vec2{0, 0}));
  EXPECT_FALSE(state.key(Key::Right));
  EXPECT_FALSE(state.mouse_button(0));
}

TEST_F(SdlInputTest, MouseDragTurnsTheHeadWithoutAGyroscope) {
  feed(mouse_event(SDL_MOUSEBUTTONDOWN, 100, 100));
  feed(mouse_event(SDL_MOUSEMOTION, 150, 100));
  frame(0.5f);
  EXPECT_GT(state.rotation_rate().y, 0) << "dragging right turns right";
  // Motion is used up by the frame that reads it; with no new event the rate falls back to zero
  // although the button is still down.
  frame(0.5f);
  EXPECT_EQ(state.rotation_rate(), Vec3{}) << "a still mouse turns nothing";
}

// A phone whose browser gives no motion sensors: fingers held on either half lean the tilt.
TEST_F(SdlInputTest, TouchSteeringLeansByTheHalfAFingerHolds) {
  struct Case {
    const char* what;
    std::vector<float> fingers;  // x of each finger held, 0..1 of the width
    float want;                  // g, after a while
  };
  const Case cases[] = {
      {"right half", {0.8f}, 0.6f},
      {"left half", {0.1f}, -0.6f},
      {"two on the right lean no further", {0.7f, 0.9f}, 0.6f},
      {"both halves: level", {0.2f, 0.8f}, 0},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.fingers.size(); ++i)
      feed(finger_event(SDL_FINGERDOWN, static_cast<SDL_FingerID>(i + 1), c.fingers[i], 0.5f));
    for (int f = 0; f < 40; ++f) frame(1.0f / 60, sdl.finger_steer());
    EXPECT_NEAR(state.acceleration().x, c.want, 0.01f) << c.what;
    for (size_t i = 0; i < c.fingers.size(); ++i)
      feed(finger_event(SDL_FINGERUP, static_cast<SDL_FingerID>(i + 1), c.fingers[i], 0.5f), 1);
    for (int f = 0; f < 40; ++f) frame(1.0f / 60, sdl.finger_steer());
    EXPECT_NEAR(state.acceleration().x, 0, 0.01f) << c.what << ": let go, it levels out";
  }
  EXPECT_TRUE(sdl.touched());
  feed(finger_event(SDL_FINGERDOWN, 1, 0.9f, 0.5f));
  state.set_covered(true);
  frame();
  EXPECT_EQ(sdl.finger_steer(), 0) << "a full-screen ad takes the fingers";
}

// A real sensor's reading, which a host writes before each frame, stands while nothing stands in
// for it; the keys lean over it and give it back once level again, and a gyroscope turns the
// head whatever the mouse does.
TEST_F(SdlInputTest, TheSensorsReadingsStandUnlessKeysLeanOverThem) {
  const Vec3 sensor{0.25f, -0.9f, -0.3f};
  auto sensed_frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      state.set_acceleration(sensor);
      frame();
    }
  };
  sensed_frames(5);
  EXPECT_EQ(state.acceleration(), sensor);
  feed(key_event(SDL_SCANCODE_RIGHT, true));
  sensed_frames(40);
  EXPECT_NEAR(state.acceleration().x, 0.6f, 0.01f) << "the keys, not the sensor";
  feed(key_event(SDL_SCANCODE_RIGHT, false));
  sensed_frames(60);
  EXPECT_EQ(state.acceleration(), sensor) << "level again: the sensor's";

  state.set_rotation_rate({0, -30, 0});
  feed(mouse_event(SDL_MOUSEBUTTONDOWN, 100, 100));
  feed(mouse_event(SDL_MOUSEMOTION, 150, 100));
  frame(0.5f, 0, true);
  EXPECT_EQ(state.rotation_rate(), (Vec3{0, -30, 0}));
}

// A finger as SDL reports it, and as a page's touch events may: the rules SDL keeps for its own.
TEST_F(SdlInputTest, FingersAsAPageReportsThem) {
  using C = SdlInput::FingerChange;
  struct Report {
    int64_t id;
    C change;
    Vec2 at;
  };
  struct Case {
    const char* what;
    std::vector<Report> reports;
    std::vector<TouchPhase> phases;  // of finger 0, in order, in the frame after them
  };
  const Case cases[] = {
      {"down and up", {{7, C::Down, {0.5f, 0.5f}}, {7, C::Up, {0.5f, 0.5f}}}, {TouchPhase::Began, TouchPhase::Ended}},
      {"down twice: the lost up comes first",
       {{7, C::Down, {0.5f, 0.5f}}, {7, C::Down, {0.2f, 0.5f}}},
       {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began}},
      {"a move unseen goes down", {{7, C::Move, {0.5f, 0.5f}}}, {TouchPhase::Began}},
      {"an up unseen is nothing", {{7, C::Up, {0.5f, 0.5f}}}, {}},
      {"a move to the same place is none",
       {{7, C::Down, {0.5f, 0.5f}}, {7, C::Move, {0.5f, 0.5f}}},
       {TouchPhase::Began}},
  };
  for (const Case& c : cases) {
    InputState in;
    SdlInput page(in);
    double t = 10;
    for (const Report& r : c.reports) page.finger(r.id, r.change, r.at, 1.0, t += 0.1, 1000, 500);
    in.begin_frame();
    std::vector<TouchPhase> phases;
    for (const Touch& touch : in.touches()) {
      EXPECT_EQ(touch.finger_id, 0) << c.what;
      phases.push_back(touch.phase);
    }
    EXPECT_EQ(phases, c.phases) << c.what;
  }

  // An up is where the finger was last; each touch keeps its event's own time.
  sdl.finger(3, C::Down, {0.25f, 0.5f}, 1.0, 20.0, 1000, 500);
  sdl.finger(3, C::Move, {0.5f, 0.5f}, 1.0, 20.1, 1000, 500);
  sdl.finger(3, C::Up, {0.9f, 0.9f}, 1.0, 20.2, 1000, 500);
  state.begin_frame();
  ASSERT_EQ(state.touch_count(), 3);
  EXPECT_EQ(state.touch(2).position, (Vec2{500, 250}));
  EXPECT_DOUBLE_EQ(state.touch(0).time, 20.0);
  EXPECT_DOUBLE_EQ(state.touch(2).time, 20.2);
  // SDL's own events carry theirs in milliseconds.
  feed(finger_event(SDL_FINGERDOWN, 4, 0.5f, 0.5f, 1500));
  state.begin_frame();
  EXPECT_DOUBLE_EQ(state.touch(0).time, 1.5);
}

// A tap has no held phase: press and release both show in a single frame, while key() is already
// false. The tap's release must not let go of an Escape that is held on the keyboard.
TEST_F(SdlInputTest, ABackTapIsOneBackKeyPressAndRelease) {
  sdl.tap_back_key();
  frame();
  EXPECT_TRUE(state.key_down(Key::Escape));
  EXPECT_TRUE(state.key_up(Key::Escape));
  EXPECT_FALSE(state.key(Key::Escape));
  // Escape held meanwhile stays held.
  feed(key_event(SDL_SCANCODE_ESCAPE, true));
  sdl.tap_back_key();
  frame();
  EXPECT_TRUE(state.key(Key::Escape));
}

}  // namespace
}  // namespace sw
