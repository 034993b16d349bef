// The frame step every host drives: a run ends where its plan says, without a frame too many,
// and the script's events reach the frame they fall in.
#include "engine/host/frame_step.h"

#include <gtest/gtest.h>

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(FrameStep, StopsAtThePlansEnd) {
  struct Case {
    const char* what;
    RunPlan plan;
    int64_t frames;  // run before the step says the run is over
  };
  RunPlan by_frames;
  by_frames.frames = 3;
  RunPlan by_seconds;
  by_seconds.seconds = 0.5;  // 30 frames of 1/60 s
  RunPlan by_quit;
  ScriptEvent quit;
  quit.t = 0.1;
  quit.kind = ScriptEvent::Kind::Quit;
  by_quit.script.push_back(quit);
  Case cases[] = {{"frames", by_frames, 3}, {"seconds", by_seconds, 30}, {"quit in the script", by_quit, 5}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine t;
    FrameStep step(t.engine(), c.plan, nullptr);
    int64_t ran = 0;
    while (step.run(1.0 / 60) && ran < 1000) ++ran;
    EXPECT_EQ(ran, c.frames);
    EXPECT_EQ(t.engine().clock().frame(), c.frames);
    EXPECT_TRUE(step.finished());
    EXPECT_FALSE(step.run(1.0 / 60)) << "a finished run stays finished";
  }
}

TEST(FrameStep, AQuitFromTheGameEndsTheRun) {
  test::TestEngine t;
  RunPlan plan;
  FrameStep step(t.engine(), plan, nullptr);
  EXPECT_TRUE(step.run(1.0 / 60));
  t.engine().app().quit();
  EXPECT_FALSE(step.run(1.0 / 60));
  EXPECT_EQ(t.engine().clock().frame(), 1);
}

}  // namespace
}  // namespace sw
