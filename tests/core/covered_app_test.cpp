// A view that covers the app (a full-screen ad) holds the game still: its clocks, its updates and
// fixed steps, its delayed calls and sequences (scaled and real), its bodies, its sounds and its
// picture. What runs under a cover (the ads service) goes on on the device's clock. Once the view
// goes, everything goes on from the instant it stopped.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/clock.h"
#include "engine/core/overlays.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/sequence.h"
#include "support/test_engine.h"

namespace sw {
namespace {

class CoveringView : public Overlay {
 public:
  void draw(OverlayPainter&) override {}
  bool holds_input() const override { return up; }
  bool covers_app() const override { return up; }
  void tap(Vec2) override {}
  std::vector<OverlayControl> controls() const override { return {}; }
  bool up = false;
};

// Counts what the frame loop gives it; its sequence and delayed call note when they come.
class Game : public Behaviour {
 public:
  static constexpr const char* type_name = "CoverGame";
  static void describe(TypeBuilder<Game>& t) { t.method("called", &Game::called); }
  void start() override {
    start_sequence(waits());
    invoke("called", 1.5);
  }
  void update() override { ++updates; }
  void fixed_update() override { ++fixed; }
  void called() { called_at = time().time(); }
  Sequence waits() {
    co_await seconds(1);
    scaled_done = time().time();
    co_await real_seconds(1);
    real_done = time().unscaled_time();
  }
  int updates = 0, fixed = 0;
  double called_at = -1, scaled_done = -1, real_done = -1;
};

class Service : public Game {
 public:
  static constexpr const char* type_name = "CoverService";
  static void describe(TypeBuilder<Service>& t) { t.method("called", &Service::called); }
  bool runs_under_cover() const override { return true; }
};

TEST(CoveredApp, TheGameStandsStillUnderAFullScreenViewAndGoesOnFromTheSameInstant) {
  test::TestEngine t;
  Engine& e = t.engine();
  e.registry().add<Game>();
  e.registry().add<Service>();
  auto view = std::make_shared<CoveringView>();
  e.overlays().add(view);
  auto& game = t.object("Game").add_component<Game>();
  auto& service = t.object("Service").add_component<Service>();
  GameObject& ball = t.object("Ball");
  auto& body = ball.add_component<Rigidbody>();
  ball.add_component<SphereCollider>();
  auto& loop = ball.add_component<AudioSource>();
  loop.clip = std::make_shared<AudioClip>();
  loop.clip->sample_rate = 100;
  loop.clip->samples.assign(1000, 0.1f);  // 10 s
  loop.loop = true;
  loop.play();
  auto& device = dynamic_cast<HeadlessAudioDevice&>(e.audio().device());

  t.frames(30);  // half a second
  view->up = true;
  t.frames(1);  // the view came up in this frame: the next one is covered
  const int updates = game.updates, fixed = game.fixed;
  const double time = e.clock().time(), real = e.clock().unscaled_time(), device_time = e.clock().device_time();
  const Vec3 fallen = ball.transform().position();
  const double heard = device.voices().at(0).position;
  t.frames(600);  // ten seconds under the cover
  EXPECT_TRUE(e.clock().covered());
  EXPECT_EQ(game.updates, updates);
  EXPECT_EQ(game.fixed, fixed);
  EXPECT_EQ(e.clock().time(), time);
  EXPECT_EQ(e.clock().unscaled_time(), real);
  EXPECT_NEAR(e.clock().device_time(), device_time + 10, 1e-6) << "the device's clock runs on";
  EXPECT_LT(game.scaled_done, 0) << "a scaled wait holds";
  EXPECT_LT(game.called_at, 0) << "a delayed call holds";
  EXPECT_EQ(ball.transform().position(), fallen) << "bodies hold";
  EXPECT_EQ(device.voices().at(0).position, heard) << "sounds hold";
  EXPECT_TRUE(device.held());
  EXPECT_GT(service.updates, updates + 500) << "the service runs on";
  EXPECT_GT(service.real_done, 0) << "its waits count as if nothing covered the app";
  EXPECT_GT(service.called_at, 0);

  view->up = false;
  t.frames(1);  // the last covered frame
  t.frames(120);
  EXPECT_FALSE(device.held());
  EXPECT_NEAR(game.scaled_done, 1.0, 2.0 / 60) << "on the game's clock, as without the cover";
  EXPECT_NEAR(game.called_at, 1.5, 2.0 / 60);
  EXPECT_NEAR(game.real_done, 2.0, 2.0 / 60);
  EXPECT_NEAR(e.clock().time(), time + 2, 1e-6);
  EXPECT_LT(ball.transform().position().y, fallen.y) << "falling again";
  EXPECT_NEAR(device.voices().at(0).position, heard + 2, 1e-6);
  EXPECT_GT(body.velocity().length(), 0);
}

}  // namespace
}  // namespace sw
