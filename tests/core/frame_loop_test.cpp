/*
 * Steps a test engine frame by frame and checks when its callbacks, systems, sequences, delayed
 * calls and object destruction take effect. Recorder and TraceSystem append to one shared list
 * through g_trace, so a single comparison shows how the calls of components and engine systems
 * interleave. The fixture must set that pointer before either of them runs. Waiter notes times
 * instead, which separates scaled waits from real ones, and Keeper holds a static reference that
 * outlives the scene it came from. The frame lengths are chosen so that the number of fixed steps
 * is known beforehand.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/system.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "support/test_engine.h"

namespace sw {
namespace {

std::vector<std::string>* g_trace = nullptr;  // the recorder of the test that is running

class Recorder : public Behaviour {
 public:
  static constexpr const char* type_name = "Recorder";
  // send_message and invoke find "poke" by the name given here; Waiter registers no methods, so
  // the same message passes it by.
  static void describe(TypeBuilder<Recorder>& t) { t.method("poke", &Recorder::poke).method("run", &Recorder::run); }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override {
    note("start");
    // The sequence body runs inside this call up to its first co_await, so "start" has to be noted
    // first to match the expected trace.
    start_sequence(run());
  }
  void fixed_update() override { note("fixed"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void poke() { note("poke"); }
  Sequence run() {
    // The loop has no exit of its own, so the sequence adds one entry per resumption until its
    // owner goes.
    for (;;) {
      note("sequence");
      co_await next_frame();
    }
  }
  void note(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
  }
};

// Unlike Recorder::note, these calls use g_trace without a null check, so the system may only run
// inside a FrameLoop test.
class TraceSystem : public EngineSystem {
 public:
  void fixed_step(float) override { g_trace->push_back("physics"); }
  void before_update() override { g_trace->push_back("service"); }
  void render() override { g_trace->push_back("render"); }
  void overlay() override { g_trace->push_back("overlay"); }
  void frame_end() override { g_trace->push_back("frame_end"); }
};

class FrameLoop : public testing::Test {
 protected:
  // The engine is a local of the test body and is destroyed before TearDown, so calls made during
  // its destruction still find a live list.
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(FrameLoop, RunsThePhasesInOrder) {
  test::TestEngine t;
  TraceSystem sys;
  t.engine().add_system(sys);
  GameObject& o = t.object("o");
  o.add_component<Recorder>();
  // Both calls come from add_component itself; start waits for the first frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"awake", "enable"}));
  trace.clear();
  // 0.02 s: exactly one fixed step in the first frame.
  t.frames(1, 0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "sequence", "fixed", "physics", "service", "update", "late",
                                             "render", "overlay", "frame_end"}));
  // The sequence's first step runs at once inside start; the next-frame wait resumes it in the
  // resume phase of the following frame, not the same one.
  trace.clear();
  // The first frame's 0.02 s was used up by its step, so 0.01 s fills only half of the next one.
  t.frames(1, 0.01);  // no fixed step this frame
  EXPECT_EQ(trace,
            (std::vector<std::string>{"service", "update", "sequence", "late", "render", "overlay", "frame_end"}));
  // A destroyed object gets no more calls; it goes at the end of the frame.
  t.world().destroy(o);
  trace.clear();
  // 0.01 + 0.005 = 0.015 s is still short of a 0.02 s step, so "physics" stays out of this trace
  // as well.
  t.frames(1, 0.005);
  EXPECT_EQ(trace, (std::vector<std::string>{"service", "render", "overlay", "disable", "destroy", "frame_end"}));
  // The system is declared after the engine and is destroyed before it, so it has to be taken out
  // first.
  t.engine().remove_system(sys);
}

TEST_F(FrameLoop, FixedStepsFollowTheTimeScale) {
  struct Case {
    float scale;
    int fixed_steps_per_second;
  };
  for (Case c : {Case{1, 50}, Case{0.5f, 25}, Case{0, 0}}) {
    SCOPED_TRACE(c.scale);
    test::TestEngine t;
    t.object("o").add_component<Recorder>();
    // This frame gets start out of the way and leaves 1/60 s towards the next fixed step. At scale
    // 1 the 60 frames then reach about 1.017 s, or 50 whole steps of 0.02 s; at 0.5 they reach
    // about 0.517 s, or 25. The remainder keeps both counts clear of a rounding edge.
    t.frames(1);
    t.engine().services().time->set_time_scale(c.scale);
    trace.clear();
    t.frames(60);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "fixed"), c.fixed_steps_per_second);
    EXPECT_NEAR(t.engine().clock().delta(), c.scale / 60.0f, 1e-6);
    EXPECT_NEAR(t.engine().clock().unscaled_delta(), 1 / 60.0f, 1e-6);
  }
}

TEST_F(FrameLoop, FrameTimeIsClampedToAThirdOfASecond) {
  test::TestEngine t;
  // The 2 s frame moves scaled time on by only 1/3 s, while the unscaled clock takes it in full.
  t.frames(1, 2.0);
  EXPECT_NEAR(t.engine().clock().delta(), 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(t.engine().clock().unscaled_time(), 2.0, 1e-9);
}

// A behaviour whose sequence records the unscaled time of each step.
class Waiter : public Behaviour {
 public:
  static constexpr const char* type_name = "Waiter";
  bool real = false;
  std::vector<double> steps;  // unscaled seconds at each resumption
  void start() override { start_sequence(run()); }
  Sequence run() {
    // One entry means the wait is still pending or was dropped; two mean that it ended.
    steps.push_back(time().unscaled_time());
    if (real)
      co_await real_seconds(1.0);
    else
      co_await seconds(1.0);
    steps.push_back(time().unscaled_time());
  }
};

TEST(Sequences, ScaledWaitsHoldWhilePausedRealWaitsRunOn) {
  test::TestEngine t;
  auto& scaled = t.object("scaled").add_component<Waiter>();
  auto& real = t.object("real").add_component<Waiter>();
  // run() reads the flag during start, so it must be set before the first frame.
  real.real = true;
  t.frames(1);
  t.engine().services().time->set_time_scale(0);
  t.seconds(2);
  ASSERT_EQ(real.steps.size(), 2u);
  EXPECT_NEAR(real.steps[1] - real.steps[0], 1.0, 1.0 / 60 + 1e-6);
  EXPECT_EQ(scaled.steps.size(), 1u);  // held by the pause
  t.engine().services().time->set_time_scale(1);
  t.seconds(1.1);
  ASSERT_EQ(scaled.steps.size(), 2u);
  // The 2 s spent paused plus the 1 s scaled wait make 3 s of unscaled time, give or take two
  // frames.
  EXPECT_NEAR(scaled.steps[1] - scaled.steps[0], 3.0, 2.0 / 60 + 1e-6);
}

TEST(Sequences, EndWithTheirOwnersSceneAndDeactivation) {
  test::TestEngine t;
  t.assets().write("scenes/build.json", R"({"scenes": ["a", "b"]})");
  t.assets().write("scenes/a.json", R"({"objects": [{"name": "w", "components": [{"type": "Waiter"}]}]})");
  t.assets().write("scenes/b.json", R"({"objects": []})");
  // The scene file names its component as text, so the type must be registered before the scene
  // loads.
  t.engine().registry().add<Waiter>();
  ASSERT_TRUE(t.engine().load_scene(0));
  t.frames(2);
  EXPECT_EQ(t.world().scheduler().sequence_count(), 1u);
  t.world().load(1);
  // Only a few frames have passed, far less than the one-second wait, so a count of 0 can only
  // come from the scene change.
  t.frames(1);
  EXPECT_EQ(t.world().active_name(), "b");
  EXPECT_EQ(t.world().scheduler().sequence_count(), 0u);

  GameObject& o = t.object("o");
  auto& w = o.add_component<Waiter>();
  t.frames(1);
  EXPECT_EQ(t.world().scheduler().sequence_count(), 1u);
  o.set_active(false);
  // No frame runs in between: deactivation ends the sequence at once.
  EXPECT_EQ(t.world().scheduler().sequence_count(), 0u);
  // Two seconds would be enough for the wait to finish; a single entry shows that it was ended,
  // not merely delayed.
  t.seconds(2);
  EXPECT_EQ(w.steps.size(), 1u);
}

TEST_F(FrameLoop, DelayedCallsAndMessagesGoByName) {
  test::TestEngine t;
  GameObject& o = t.object("o");
  auto& r = o.add_component<Recorder>();
  o.add_component<Waiter>();  // has no "poke": ignores the message
  t.frames(1);
  trace.clear();
  // The message is delivered within the call, so no frame is needed before counting.
  o.send_message("poke");
  o.send_message("no_such_method");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "poke"), 1);

  trace.clear();
  r.invoke("poke", 0.5);
  t.seconds(0.45);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "poke"), 0);
  t.engine().services().time->set_time_scale(0);  // delayed calls count scaled time
  t.seconds(1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "poke"), 0);
  t.engine().services().time->set_time_scale(1);
  // 0.45 s before the pause and 0.1 s after it make 0.55 s of scaled time, past the 0.5 s delay;
  // the paused second adds nothing.
  t.seconds(0.1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "poke"), 1);
}

TEST(Refs, NoticeTheirTargetsDestruction) {
  test::TestEngine t;
  GameObject& o = t.object("o");
  Ref<GameObject> obj(o);
  Ref<Waiter> comp(o.add_component<Waiter>());
  Ref<GameObject> empty;
  EXPECT_TRUE(obj.alive());
  EXPECT_TRUE(comp.alive());
  EXPECT_FALSE(empty.alive());
  t.world().destroy(o);
  EXPECT_TRUE(obj.alive());  // destroyed at the end of the frame
  // A lookup by name skips the object as soon as destroy is called, although references to it stay
  // alive until the frame ends.
  EXPECT_EQ(t.world().find("o"), nullptr);
  t.frames(1);
  EXPECT_FALSE(obj.alive());
  EXPECT_FALSE(comp.alive());
  EXPECT_EQ(obj.get(), nullptr);
}

// Keeps the first of its kind across loads; a later copy destroys itself, like the ads service.
class Keeper : public Behaviour {
 public:
  static constexpr const char* type_name = "Keeper";
  static inline Ref<Keeper> first;
  int loads_seen = 0;
  void start() override {
    // Asking alive() rather than whether it was ever set lets a new Keeper take over once the
    // earlier one has been destroyed.
    if (!first.alive()) {
      first = Ref<Keeper>(*this);
      scenes().keep_across_loads(game_object());
    } else if (first.get() != this) {
      scenes().destroy(game_object());
    }
  }
};

TEST(Scenes, AnObjectKeptAcrossALoadWhileTheNewCopyIsDestroyed) {
  test::TestEngine t;
  t.engine().registry().add<Keeper>();
  t.assets().write("scenes/build.json", R"({"scenes": ["menu", "ride"]})");
  // Both scenes use the same text, so loading "ride" brings a second AdsManager to compete with
  // the kept one.
  const char* scene = R"({"objects": [{"name": "AdsManager", "components": [{"type": "Keeper"}]}, {"name": "Other"}]})";
  t.assets().write("scenes/menu.json", scene);
  t.assets().write("scenes/ride.json", scene);
  ASSERT_TRUE(t.engine().load_scene(0));
  t.frames(1);
  Keeper* kept = Keeper::first.get();
  ASSERT_NE(kept, nullptr);
  t.world().load("ride");
  t.frames(2);
  EXPECT_EQ(t.world().active_name(), "ride");
  EXPECT_EQ(Keeper::first.get(), kept);
  int copies = 0;
  t.world().for_each_object([&](GameObject& o) { copies += o.name() == "AdsManager"; });
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(t.world().find("AdsManager"), &kept->game_object());
  EXPECT_NE(t.world().find("Other"), nullptr);
  // The static reference outlives this engine, so it is cleared for whatever test comes next.
  Keeper::first.reset();
}

}  // namespace
}  // namespace sw
