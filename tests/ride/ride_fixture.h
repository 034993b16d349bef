// The real ride scene in a headless engine with physics, and handles on its parts.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/prefs_store.h"
#include "engine/core/scene_loader.h"
#include "engine/core/screen_service.h"
#include "ride/controller.h"
#include "ride/first_person_body_controller.h"
#include "sdk/install.h"
#include "support/test_engine.h"

namespace sw::test {

struct RideOptions {
  bool vr = false;
  bool ads = true;           // keep the scene's AdsManager
  bool ads_sandbox = false;  // with the ads sandbox behind it (else no ads SDK: ads are off)
  uint64_t seed = 3;         // 3 draws a distance mission, 1 a blue one, 9 a red one
  int level = 1;
  bool editor = false;
  int width = 1280, height = 800;  // screen pixels
  // Changes to the scene's JSON before it loads.
  std::function<void(nlohmann::json&)> patch;
};

inline nlohmann::json ride_scene_json() {
  std::ifstream in(source_dir() / "assets" / "scenes" / "ride.json");
  std::stringstream buf;
  buf << in.rdbuf();
  return nlohmann::json::parse(buf.str());
}

// The first object entry of that name anywhere in the tree.
inline nlohmann::json* find_entry(nlohmann::json& list, const std::string& name) {
  for (auto& e : list) {
    if (e.value("name", "") == name) return &e;
    if (e.contains("children"))
      if (auto* hit = find_entry(e["children"], name)) return hit;
  }
  return nullptr;
}

inline RideOptions ride(uint64_t seed = 3, int level = 1, bool vr = false) {
  RideOptions o;
  o.seed = seed;
  o.level = level;
  o.vr = vr;
  return o;
}

class RideTest : public testing::Test {
 protected:
  void start_ride(RideOptions o = {}) {
    t = std::make_unique<TestEngine>(engine_options(o));
    sounds().clear();
    if (o.vr) t->engine().prefs().set_int("mudu", 1);
    if (o.ads_sandbox) install_sdk_stand_ins(t->engine(), {});
    controller::level = o.level;
    auto j = ride_scene_json();
    if (!o.ads) {
      auto& objects = j["objects"];
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]["name"] == "AdsManager") objects.erase(i--);
    }
    if (o.patch) o.patch(j);
    auto scene = t->engine().loader().load_text(j.dump(), "scenes/ride.json", 1);
    ASSERT_TRUE(scene) << t->engine().loader().last_error();
    t->world().commit_staged(std::move(scene->objects), scene->name, 1);
    frame();
  }
  static TestEngineOptions engine_options(const RideOptions& o) {
    TestEngineOptions e;
    e.real_assets = true;
    e.seed = o.seed;
    e.editor = o.editor;
    e.width = o.width;
    e.height = o.height;
    return e;
  }
  void frame(int n = 1) { t->frames(n); }
  void seconds(double s) { t->seconds(s); }
  // The back key pressed for one frame, then let go for one.
  void back_key() {
    in().press_key(Key::Escape);
    frame();
    in().release_key(Key::Escape);
    frame();
  }
  // Runs frames until the controller's run has passed the go signal, 6 s into it; a run whose
  // countdown stands still (time stopped, or a fault) throws after 10 s of real time instead.
  void ride_to_go() {
    double t0 = clock().unscaled_time();
    while (!ctl().shuru_kar_dia) {
      if (clock().unscaled_time() - t0 > kGoWithin) throw std::runtime_error("no go signal within 10 s");
      frame();
    }
  }
  static constexpr double kGoWithin = 10;

  GameObject& player() { return *t->world().find("Player"); }
  controller& ctl() { return *player().get_component<controller>(); }
  FirstPersonBodyController& body() { return *player().get_component<FirstPersonBodyController>(); }
  Rigidbody& rb() { return *player().get_component<Rigidbody>(); }
  // By path from a root, also when inactive.
  GameObject& object(const std::string& path) {
    auto slash = path.find('/');
    for (GameObject* r : t->world().roots()) {
      if (r->name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return *r;
      if (Transform* found = r->transform().find(path.substr(slash + 1))) return found->game_object();
    }
    throw std::runtime_error("no object " + path);
  }
  Collider& collider(const std::string& path) { return *object(path).get_component<BoxCollider>(); }
  InputState& in() { return t->engine().input(); }
  Time& clock() { return t->engine().clock(); }
  // Puts the rider at a world z on the first segment's surface, keeping its x.
  void place_rider(float z) {
    Vec3 p = player().transform().position();
    player().transform().set_position({p.x, -634.0f / 2813.0f * z + 1.1f, z});
  }
  int count_log(const std::string& m) const {
    auto all = t->log().messages();
    return static_cast<int>(std::count(all.begin(), all.end(), m));
  }
  HeadlessAudioDevice& sounds() const { return dynamic_cast<HeadlessAudioDevice&>(t->engine().audio().device()); }
  int count_sound(const std::string& clip) const {
    const auto& s = sounds().played();
    return static_cast<int>(std::count_if(s.begin(), s.end(), [&](const PlayedSound& p) { return p.clip == clip; }));
  }

  std::unique_ptr<TestEngine> t;
};

}  // namespace sw::test
