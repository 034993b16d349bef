/*
 * Owns the objects of the loaded scenes and drives their lives: awake and on_enable on entry,
 * start and the frame phases while live, on_disable and on_destroy on the way out. Changes of
 * active or enabled state meet in set_component_live, which keeps components, systems and
 * behaviour lists in step. Game code may call back in during these steps, so requested destroys
 * and scene loads are queued and carried out in end_of_frame. New scenes are built outside the
 * world first and enter it in one go.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/clock.h"
#include "engine/core/scene_loader.h"
#include "engine/core/system.h"
#include "platform/log.h"
#include "platform/time.h"

namespace sw {

World::World(Services& services, const ClockService& clock, Log& log)
    : services_(services), clock_(clock), log_(log), scheduler_(clock, log) {}

World::~World() { clear(); }

void World::remove_system(EngineSystem& s) { std::erase(systems_, &s); }

GameObject& World::create_object(std::string name) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  ref.entered_ = true;
  slots_.push_back({std::move(obj), active_scene_id_});
  enter(ref);
  return ref;
}

std::unique_ptr<GameObject> World::make_staged(std::string name) {
  // With entered_ and awoken_ still false, changes to its flags and components run no callbacks
  // from here until commit_staged.
  return std::make_unique<GameObject>(*this, std::move(name));
}

void World::commit_staged(std::vector<std::unique_ptr<GameObject>> objects, std::string scene_name, int build_index) {
  // Ids count up from 1, so none equals kPersistentScene (0), and a scene loaded twice gets two
  // ids.
  active_scene_id_ = next_scene_id_++;
  active_name_ = std::move(scene_name);
  active_index_ = build_index;
  std::vector<GameObject*> roots;
  for (auto& o : objects) {
    o->entered_ = true;
    if (!o->transform().parent()) roots.push_back(o.get());
    slots_.push_back({std::move(o), active_scene_id_});
  }
  // Entering waits until each object has its slot, so an awake can look up objects that come later
  // in the list. It may also destroy a root still to come, hence the check.
  for (GameObject* r : roots)
    if (!r->destroy_pending()) enter(*r);
}

void World::enter(GameObject& object) {
  refresh(object,
          object.transform().parent() ? object.transform().parent()->game_object().active_in_hierarchy() : true);
}

// Brings an object tree's components in line with its active state: awake on first activation,
// on_enable/on_disable, the systems' notifications and the behaviour lists.
void World::refresh(GameObject& object, bool parent_active) {
  bool active = parent_active && object.active_;
  if (active && !object.awoken_) {
    object.awoken_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i) object.components_[i]->awake();
  }
  // By index, since an on_enable may add components; one that is already live is left as it is.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    set_component_live(c, active && (c.enabled_ || !c.has_enabled_flag()));
  }
  // The object going inactive stops its sequences here; on_enabled_changed, for a component
  // switched off, does not.
  if (!active) {
    for (auto& c : object.components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_.stop(*b);
  }
  for (Transform* child : object.transform().children()) refresh(child->game_object(), active);
}

void World::set_component_live(Component& c, bool live) {
  // enable_notified_ makes repeated calls harmless and pairs each on_enable with one on_disable.
  if (live == c.enable_notified_) return;
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (live) {
    c.enable_notified_ = true;
    // Systems hear first on the way in and last on the way out, so on_enable and on_disable both
    // run while the systems know the component.
    for (EngineSystem* s : systems_) s->on_component_active(c);
    if (b) {
      live_behaviours_.push_back(b);
      // started_ outlives a disable, so start is queued again only if it has not run yet.
      if (!c.started_) pending_start_.push_back(b);
    }
    c.on_enable();
  } else {
    notify_inactive(c);
    if (b) {
      // Nulled instead of erased: a phase may be walking this list by index, and shifting the
      // entries would make it skip a behaviour.
      auto it = std::find(live_behaviours_.begin(), live_behaviours_.end(), b);
      if (it != live_behaviours_.end()) {
        *it = nullptr;
        compact_needed_ = true;
      }
      std::replace(pending_start_.begin(), pending_start_.end(), b, static_cast<Behaviour*>(nullptr));
    }
  }
}

void World::notify_inactive(Component& c) {
  if (!c.enable_notified_) return;
  c.enable_notified_ = false;
  c.on_disable();
  for (EngineSystem* s : systems_) s->on_component_inactive(c);
}

void World::on_active_changed(GameObject& object) {
  if (!object.entered_) return;
  Transform* parent = object.transform().parent();
  refresh(object, parent ? parent->game_object().active_in_hierarchy() : true);
}

void World::on_enabled_changed(Component& c) {
  GameObject& o = c.game_object();
  if (!o.entered_) return;
  set_component_live(c, o.active_in_hierarchy() && (c.enabled_ || !c.has_enabled_flag()));
}

void World::on_component_added(Component& c) {
  GameObject& o = c.game_object();
  if (!o.awoken_) return;  // staged, or never active yet: awake comes with the first activation
  // awake runs even if the object is inactive at the moment; on_enable then waits for the next
  // activation.
  c.awake();
  set_component_live(c, o.active_in_hierarchy() && (c.enabled_ || !c.has_enabled_flag()));
}

GameObject* World::find(std::string_view name) const {
  auto slash = name.find('/');
  // "Player/Body/Head" looks for roots named Player and hands "Body/Head" to Transform::find. A
  // name without a slash is searched depth first through the trees.
  std::string_view head = name.substr(0, slash);
  std::function<GameObject*(GameObject&)> search = [&](GameObject& o) -> GameObject* {
    if (o.destroy_pending_ || !o.active_in_hierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (Transform* c : o.transform().children())
      if (GameObject* hit = search(c->game_object())) return hit;
    return nullptr;
  };
  // Persistent roots come first, so they win over a scene object of the same name.
  for (GameObject* r : roots()) {
    GameObject& root = *r;
    if (slash != std::string_view::npos) {
      if (root.name() != head || root.destroy_pending_ || !root.active_in_hierarchy()) continue;
      Transform* t = root.transform().find(name.substr(slash + 1));
      if (t && t->game_object().active_in_hierarchy() && !t->game_object().destroy_pending_) return &t->game_object();
    } else if (GameObject* hit = search(root)) {
      return hit;
    }
  }
  return nullptr;
}

void World::keep_across_loads(GameObject& object) {
  GameObject* root = &object;
  while (root->transform().parent()) root = &root->transform().parent()->game_object();
  std::vector<GameObject*> tree;
  collect_subtree(*root, tree);
  // Children are marked as well: one that later becomes a root is judged by its own slot in
  // load_now.
  for (auto& s : slots_)
    if (std::find(tree.begin(), tree.end(), s.object.get()) != tree.end()) s.scene = kPersistentScene;
}

void World::destroy(GameObject& object) {
  if (object.destroy_pending_) return;
  std::vector<GameObject*> tree;
  collect_subtree(object, tree);
  // Marked at once, the whole tree drops out of find, the phases and due sequences, while its
  // memory stays valid until it is flushed.
  for (GameObject* o : tree) o->destroy_pending_ = true;
  pending_destroy_.push_back(&object);
}

void World::destroy(Component& component) {
  if (std::find(pending_component_destroy_.begin(), pending_component_destroy_.end(), &component) ==
      pending_component_destroy_.end())
    pending_component_destroy_.push_back(&component);
}

void World::collect_subtree(GameObject& object, std::vector<GameObject*>& out) const {
  out.push_back(&object);
  for (Transform* c : object.transform().children()) collect_subtree(c->game_object(), out);
}

// The whole batch at once, one pass over each of the world's lists: a pass per object would
// make tearing down a large scene quadratic.
void World::destroy_now(const std::vector<GameObject*>& roots) {
  // The order matters: each on_disable in the batch, then the lists and the scheduler let go, then
  // each on_destroy, and only then is memory freed. Callbacks can so still reach other objects of
  // the batch.
  std::vector<GameObject*> tree;
  std::unordered_set<const GameObject*> dying;
  // A root of the batch may lie under another one; each object is gathered once.
  std::function<void(GameObject&)> gather = [&](GameObject& o) {
    if (!dying.insert(&o).second) return;
    tree.push_back(&o);
    for (Transform* c : o.transform().children()) gather(c->game_object());
  };
  for (GameObject* root : roots) gather(*root);
  std::unordered_set<const Behaviour*> behaviours;
  for (GameObject* o : tree) {
    // Roots from load_now and clear may not have gone through destroy; the mark also stops a
    // callback from queueing them again.
    o->destroy_pending_ = true;
    for (auto& c : o->components_) {
      notify_inactive(*c);
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.insert(b);
    }
  }
  for (Behaviour*& b : live_behaviours_)
    if (b && behaviours.contains(b)) {
      b = nullptr;
      compact_needed_ = true;
    }
  for (Behaviour*& b : pending_start_)
    if (b && behaviours.contains(b)) b = nullptr;
  scheduler_.stop_owners(behaviours);
  for (GameObject* o : tree)
    for (auto& c : o->components_) {
      c->on_destroy();
      c->lifetime_.end();
    }
  for (GameObject* o : tree) o->lifetime_.end();
  // flush_destroyed loops until this list is empty. What an on_destroy queued outside the batch
  // stays for the next round.
  std::erase_if(pending_destroy_, [&](GameObject* o) { return dying.contains(o); });
  // Straight out of a parent that stays: set_parent would bring the dying object back to life.
  for (GameObject* o : tree) {
    Transform* parent = o->transform().parent();
    if (parent && !dying.contains(&parent->game_object())) std::erase(parent->children_, &o->transform());
  }
  // slots_ is in creation order, so a parent may be freed before its child; the links are cut
  // across the whole batch first.
  for (GameObject* o : tree) o->transform().unlink();
  std::erase_if(slots_, [&](const Slot& s) { return dying.contains(s.object.get()); });
}

void World::flush_destroyed() {
  // The list is taken out first: components that an on_destroy queues here wait for the next
  // flush.
  for (Component* c : std::exchange(pending_component_destroy_, {})) {
    GameObject& o = c->game_object();
    if (o.destroy_pending_) continue;
    set_component_live(*c, false);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      scheduler_.stop(*b);
      scheduler_.cancel_invokes(*b);
    }
    c->on_destroy();
    c->lifetime_.end();
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  // Destroying may destroy more (an on_destroy that destroys another object): those go next.
  while (!pending_destroy_.empty()) destroy_now(std::vector<GameObject*>(pending_destroy_));
}

void World::clear() {
  pending_load_.reset();
  while (!slots_.empty()) destroy_now(roots());
  live_behaviours_.clear();
  pending_start_.clear();
}

// Only noted for end_of_frame; a second request before then replaces the first.
void World::load(int build_index) { pending_load_ = build_index; }
void World::load(std::string_view name) { pending_load_ = std::string(name); }

bool World::load_now(int build_index) {
  if (!loader_) return false;
  auto scene = loader_->load(build_index);
  if (!scene) return false;
  // Roots only: destroying a root takes its children with it.
  std::vector<GameObject*> old;
  for (auto& s : slots_)
    if (s.scene != kPersistentScene && !s.object->transform().parent()) old.push_back(s.object.get());
  // Destroyed before the new scene is committed, so its awakes do not meet objects of the old one.
  destroy_now(old);
  commit_staged(std::move(scene->objects), scene->name, scene->build_index);
  return true;
}

bool World::load_now(const std::string& name) {
  if (!loader_) return false;
  int index = loader_->index_of(name);
  if (index < 0) {
    log_.error("Cannot load scene \"" + name + "\": it is not listed in scenes/build.json");
    return false;
  }
  return load_now(index);
}

void World::run_pending_starts() {
  // By index, not from the front: a scene's worth of starts would move the list each time.
  // Behaviours added meanwhile join the end and start in this pass; removed ones leave a null.
  const bool covered = clock_.covered();
  size_t waiting = 0;  // the starts held by a cover, moved to the front in their order
  for (size_t i = 0; i < pending_start_.size(); ++i) {
    Behaviour* b = std::exchange(pending_start_[i], nullptr);
    if (!b) continue;
    if (covered && !b->runs_under_cover()) {
      // Under a cover, with A and C held, B allowed to run and the order A, B, C: A goes to slot
      // 0, B starts, C goes to slot 1, and the resize keeps two. waiting never passes i, so no
      // unread entry is overwritten.
      pending_start_[waiting++] = b;
      continue;
    }
    // Set before start, so a start that turns its component off and on again does not queue a
    // second one.
    b->started_ = true;
    b->start();
  }
  pending_start_.resize(waiting);
}

void World::compact_behaviours() {
  if (!compact_needed_) return;
  std::erase(live_behaviours_, nullptr);
  compact_needed_ = false;
}

bool World::runs_now(const Behaviour* b) const {
  // started_ keeps a behaviour enabled in mid-frame out of the phases until its start has run.
  return b && b->started_ && !b->game_object().destroy_pending() && (!clock_.covered() || b->runs_under_cover());
}

// Each phase walks the live list by index: behaviours added meanwhile join at the end, removed
// ones leave a null behind.
#define SW_FOR_EACH_LIVE(call)                           \
  for (size_t i = 0; i < live_behaviours_.size(); ++i) { \
    Behaviour* b = live_behaviours_[i];                  \
    if (runs_now(b)) b->call();                          \
  }

void World::fixed_update() { SW_FOR_EACH_LIVE(fixed_update) }
void World::update() { SW_FOR_EACH_LIVE(update) }
void World::late_update() { SW_FOR_EACH_LIVE(late_update) }
#undef SW_FOR_EACH_LIVE

void World::on_gui(const std::function<void(Behaviour&)>& before_each) {
  for (size_t i = 0; i < live_behaviours_.size(); ++i) {
    Behaviour* b = live_behaviours_[i];
    if (!runs_now(b)) continue;
    if (before_each) before_each(*b);
    b->on_gui();
  }
}

bool World::pending_load_ready() {
  if (!load_gate_ || !loader_) return true;
  const auto& target = *pending_load_;
  int index =
      std::holds_alternative<int>(target) ? std::get<int>(target) : loader_->index_of(std::get<std::string>(target));
  std::string file = loader_->file_of(index);
  // A scene that is not listed fails its load as usual, with the reason.
  if (file.empty() || load_gate_(file)) {
    waiting_for_.clear();
    return true;
  }
  if (waiting_for_ != file) {
    waiting_for_ = file;
    log_.info("Scene " + loader_->name_of(index) + " waits for its files to arrive (" + file + ")");
  }
  return false;
}

void World::end_of_frame() {
  flush_destroyed();
  compact_behaviours();
  if (pending_load_ && pending_load_ready()) {
    // Taken out before loading, so a load requested by an awake of the new scene is kept for a
    // later frame.
    auto target = std::move(*pending_load_);
    pending_load_.reset();
    bool by_index = std::holds_alternative<int>(target);
    bool loaded = by_index ? load_now(std::get<int>(target)) : load_now(std::get<std::string>(target));
    // The scene that asked for it may be waiting on a loading screen that would never end:
    // the game starts over from its first scene (the menu), the reason on the log above.
    int index = by_index ? std::get<int>(target) : loader_ ? loader_->index_of(std::get<std::string>(target)) : -1;
    // An unlisted name gives a negative index and falls back too; scene 0 does not, as it has just
    // failed itself.
    if (!loaded && loader_ && index != 0) {
      std::string what =
          by_index ? "scene " + std::to_string(index) : "scene \"" + std::get<std::string>(target) + "\"";
      log_.error("Back to the first scene, " + loader_->name_of(0) + ": " + what + " could not be loaded");
      load_now(0);
    }
    compact_behaviours();
  }
}

void World::for_each_object(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    fn(o);
    for (Transform* c : o.transform().children()) walk(c->game_object());
  };
  for (GameObject* r : roots()) walk(*r);
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> r;
  // Pass 0 takes the persistent roots, pass 1 the rest, each in creation order: slots A (scene 1),
  // B (scene 0), C (scene 1) give B, A, C.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& s : slots_)
      if (!s.object->transform().parent() && (s.scene == kPersistentScene) == (pass == 0)) r.push_back(s.object.get());
  return r;
}

}  // namespace sw
