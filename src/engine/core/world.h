// The set of loaded scenes and their objects, the objects' lifecycle and the frame phases that
// call behaviours. Implements the game's SceneManager.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/scheduler.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace sw {

class EngineSystem;
class SceneLoader;
class Log;
class ClockService;

class World : public SceneManager {
 public:
  static constexpr int kPersistentScene = 0;  // objects kept across loads

  World(Services& services, const ClockService& clock, Log& log);
  ~World() override;

  // SceneManager
  void load(int build_index) override;
  void load(std::string_view name) override;
  std::string active_name() const override { return active_name_; }
  int active_index() const override { return active_index_; }
  // Tells loads apart, also a scene loaded again.
  int active_scene_id() const { return active_scene_id_; }
  GameObject* find(std::string_view name) const override;
  void keep_across_loads(GameObject& object) override;
  void destroy(GameObject& object) override;
  void destroy(Component& component) override;
  GameObject& create_object(std::string name) override;

  Services& services() const { return services_; }
  Scheduler& scheduler() { return scheduler_; }
  void set_loader(SceneLoader* loader) { loader_ = loader; }
  // Whether a scene's file (a path under assets/, "scenes/ride.json") and what it uses are there to
  // be loaded: a load the game asks for before they are waits, frame after frame, until they are
  // (the browser streams the ride's files behind the menu). Unset, every scene is ready.
  using LoadGate = std::function<bool(const std::string& scene_file)>;
  void set_load_gate(LoadGate gate) { load_gate_ = std::move(gate); }
  void add_system(EngineSystem& s) { systems_.push_back(&s); }
  void remove_system(EngineSystem& s);

  // Loads now, replacing every scene but the persistent one. False (logged) on failure, with
  // the current scene left as it was.
  bool load_now(int build_index);
  bool load_now(const std::string& name);

  // Frame phases, called by the engine in this order. While the app is covered they call only
  // the behaviours that run under a cover; the others' starts wait for the cover to go.
  void run_pending_starts();
  void fixed_update();
  void update();
  void late_update();
  // Every live behaviour's on_gui; before_each runs just before each of them.
  void on_gui(const std::function<void(Behaviour&)>& before_each = {});
  void end_of_frame();  // destroys, then a pending scene load

  // Objects of every loaded scene in hierarchy order (persistent scene first).
  void for_each_object(const std::function<void(GameObject&)>& fn) const;
  std::vector<GameObject*> roots() const;
  // Destroys everything now (engine shutdown, tests).
  void clear();

  // Construction of a loaded scene's objects, used by the scene loader: an object made by
  // make_staged is not yet part of the world; commit_staged takes every object of the scene
  // (children too) and enters them.
  std::unique_ptr<GameObject> make_staged(std::string name);
  void commit_staged(std::vector<std::unique_ptr<GameObject>> objects, std::string scene_name, int build_index);

  // Called by GameObject and Component.
  void on_active_changed(GameObject& object);
  void on_enabled_changed(Component& component);
  void on_component_added(Component& component);
  Log& log() const { return log_; }

 private:
  struct Slot {  // every object, children too, in creation order
    std::unique_ptr<GameObject> object;
    int scene = 1;  // kPersistentScene or the id of the scene that loaded it
  };
  void enter(GameObject& object);  // first activation of a tree of new objects
  void refresh(GameObject& object, bool parent_active);
  void set_component_live(Component& c, bool live);
  // on_disable and the systems' notice, without the search of the behaviour lists.
  void notify_inactive(Component& c);
  // Destroys these objects with everything under them, now.
  void destroy_now(const std::vector<GameObject*>& roots);
  void collect_subtree(GameObject& object, std::vector<GameObject*>& out) const;
  void flush_destroyed();
  void compact_behaviours();
  // False while the gate holds back the pending load (said once on the log).
  bool pending_load_ready();
  // A live behaviour that has started takes part in this frame: under a cover, only those that run under one.
  bool runs_now(const Behaviour* b) const;

  Services& services_;
  const ClockService& clock_;  // the engine's, as the services
  Log& log_;
  Scheduler scheduler_;
  SceneLoader* loader_ = nullptr;
  std::vector<EngineSystem*> systems_;
  std::vector<Slot> slots_;
  std::vector<Behaviour*> live_behaviours_;  // enabled and active; null once removed
  std::vector<Behaviour*> pending_start_;    // live, start() not yet called; null once removed
  std::vector<GameObject*> pending_destroy_;
  std::vector<Component*> pending_component_destroy_;
  std::optional<std::variant<int, std::string>> pending_load_;
  LoadGate load_gate_;
  std::string waiting_for_;  // the scene file a pending load waits for, once said on the log
  std::string active_name_;
  int active_index_ = -1;
  int next_scene_id_ = 1;
  int active_scene_id_ = 1;
  bool compact_needed_ = false;
};

}  // namespace sw
