// Loading scenes and finding, keeping and destroying their objects.
#pragma once

#include <string>
#include <string_view>

namespace sw {

class GameObject;
class Component;

class SceneManager {
 public:
  virtual ~SceneManager() = default;
  // Loads happen at the end of the frame; the last request of a frame wins.
  virtual void load(int build_index) = 0;
  virtual void load(std::string_view name) = 0;
  virtual std::string active_name() const = 0;
  virtual int active_index() const = 0;
  // The first active object with that name (or path "A/B") in any loaded scene.
  virtual GameObject* find(std::string_view name) const = 0;
  // Moves a root object out of its scene so that later loads keep it.
  virtual void keep_across_loads(GameObject& object) = 0;
  // Destroyed at the end of this frame, with its children.
  virtual void destroy(GameObject& object) = 0;
  virtual void destroy(Component& component) = 0;
  // A new empty object in the active scene (tests and tools; the game's objects come from scenes).
  virtual GameObject& create_object(std::string name) = 0;
};

}  // namespace sw
