// A built-in player for demos and soak runs. Before each frame it looks at the scene the way a
// player looks at the screen (where the hurdles, animals and flags are, what the menu shows) and
// acts only through the input a player has: the phone's tilt and taps on the screen. It never
// uses the back key.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace sw {

class Engine;
class GameObject;
class controller;

class Autopilot {
 public:
  explicit Autopilot(Engine& engine) : engine_(engine) {}
  // Feeds this frame's input; call it before the frame runs.
  void before_frame();

  // The sideways position the steering aims for next (for tests and the log).
  float aim() const { return aim_; }

  // A less than perfect player: about every `every` seconds of riding it looks away for
  // `length` seconds while its hands drift to some tilt. Draws come from its own generator,
  // so the game's own draws stay as they were. every = 0 (the default) never looks away.
  void set_lapses(double every, double length, uint64_t seed);

 private:
  // Something on the course ahead, in world units.
  struct Thing {
    float x, z;            // centre
    float half_x, half_z;  // extent, the rider's own radius and a margin included
    float speed_z;         // its own motion along z (a walking bear)
  };
  bool looking_away(double now);
  void close_full_screen_ad();
  void menu();
  void ride(GameObject& player, controller& run);
  float plan(float x, float z, float speed, const std::vector<Thing>& avoid, const std::vector<Thing>& collect,
             std::optional<float> next_flag_x);
  void tap_element(const std::string& path);
  void tap_button(std::string_view id);  // an overlay button, by the id it was drawn with
  void tap(Vec2 top_left_pixels);

  Engine& engine_;
  Ref<GameObject> player_;  // the rider of the ride scene, once found
  double next_tap_ = 0;     // unscaled time before which no new tap is made
  bool release_ = false;    // a tap is down: lift it this frame
  std::string scene_;       // the scene seen last frame
  double scene_since_ = 0;
  double over_since_ = -1;  // when the game-over screen came up, while it is up
  float aim_ = 0;
  double next_plan_ = 0;         // unscaled time of the next look ahead; steering runs every frame
  double lapse_every_ = 0;       // mean seconds between lapses; 0: none
  double lapse_length_ = 0;      // seconds each lasts
  double next_lapse_ = -1;       // unscaled time the next one starts
  float drift_ = 0;              // the tilt held while looking away
  std::mt19937_64 lapse_draws_;  // when they come
};

}  // namespace sw
