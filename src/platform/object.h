// Scene objects and the components attached to them, with the behaviour hooks of the frame loop.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ref.h"
#include "platform/reflect.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/transform.h"

namespace sw {

class World;  // the engine's set of loaded scenes; opaque to the game
class Collider;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  // Own flag, and whether this object and all its parents are active.
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;
  void set_active(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // Path from the scene root, e.g. "Player/CameraBase".
  std::string path() const;

  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children() const;
  template <class T>
  T* get_component_in_parent() const;
  Component* get_component(std::string_view type_name) const;
  template <class T>
  T& add_component();
  Component& add_component(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the method of that name on every component that has one; the rest ignore it.
  void send_message(std::string_view method);

  Services& services() const;
  World& world() const { return *world_; }
  Lifetime& lifetime() { return lifetime_; }
  bool destroy_pending() const { return destroy_pending_; }

 private:
  friend class World;
  Component& attach(std::unique_ptr<Component> c, const TypeInfo& type);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroy_pending_ = false;  // destroyed at the end of this frame
  bool awoken_ = false;           // awake() has been called on its components
  bool entered_ = false;          // part of the world (not still being built by a loader)
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Lifetime lifetime_;
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const TypeInfo& type() const { return *type_; }
  std::string_view type_name() const { return type_->name; }
  Lifetime& lifetime() { return lifetime_; }

  // Components without the flag (transform-like data) report true and ignore set_enabled.
  virtual bool has_enabled_flag() const { return true; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool is_active_and_enabled() const;

  // Hooks, all optional. awake runs once when the object first becomes active, on_enable and
  // on_disable whenever the component starts or stops taking part in the frame loop.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

 protected:
  Services& services() const { return owner_->services(); }
  Time& time() const { return *services().time; }
  Input& input() const { return *services().input; }
  Prefs& prefs() const { return *services().prefs; }
  Records& records() const { return *services().records; }
  Log& log() const { return *services().log; }
  Random& random() const { return *services().random; }
  Screen& screen() const { return *services().screen; }
  Application& app() const { return *services().app; }
  SceneManager& scenes() const { return *services().scenes; }
  Physics& physics() const { return *services().physics; }
  Gui& gui() const { return *services().gui; }
  Audio& audio() const { return *services().audio; }
  Tweens& tweens() const { return *services().tweens; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool enable_notified_ = false;  // on_enable has run and on_disable has not
  Lifetime lifetime_;
};

// A component with game logic, called by the frame loop.
class Behaviour : public Component {
 public:
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void late_update() {}
  virtual void on_gui() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  // Whether it goes on while a full-screen view of an SDK covers the app and the rest of the game
  // stands still: the ads service, which shows such ads and hears that they closed. Its
  // sequences and delayed calls count time as if nothing covered the app.
  virtual bool runs_under_cover() const { return false; }

  // Runs the sequence's first step at once; it ends with this behaviour's object.
  void start_sequence(Sequence s);
  // Starts the method registered under that name as a sequence.
  void start_sequence(std::string_view method);
  void stop_all_sequences();
  // Calls the named method after the given seconds of scaled game time.
  void invoke(std::string_view method, double delay);
  void cancel_invoke();
};

template <class T>
T& GameObject::add_component() {
  return static_cast<T&>(add_component(services().registry->add<T>()));
}

template <class T>
T* GameObject::get_component_in_children() const {
  if (T* t = get_component<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->game_object().get_component_in_children<T>()) return t;
  return nullptr;
}

template <class T>
T* GameObject::get_component_in_parent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->game_object().get_component<T>()) return c;
  return nullptr;
}

}  // namespace sw
