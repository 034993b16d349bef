/*
 * Implements game objects, their components and the messages between them. State changes are
 * stored locally first and then reported to the world, which therefore sees the new state when
 * notified. Messages and sequences are found by method name in a component's reflected type, and
 * timed work is passed to the world's scheduler. Events reach their listeners through the same
 * message path.
 */
#include <stdexcept>

#include "engine/core/world.h"
#include "platform/event.h"
#include "platform/log.h"
#include "platform/object.h"

namespace sw {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// One inactive ancestor makes the whole branch inactive, whatever the object's own flag says.
bool GameObject::active_in_hierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->game_object().active_) return false;
  return true;
}

void GameObject::set_active(bool active) {
  // Setting the same value again must not notify the world a second time.
  if (active_ == active) return;
  active_ = active;
  world_->on_active_changed(*this);
}

std::string GameObject::path() const {
  std::string p = name_;
  // Parents are put in front while climbing: "Branch" becomes "Tree/Branch", then
  // "Forest/Tree/Branch".
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->game_object().name() + "/" + p;
  return p;
}

Component* GameObject::get_component(std::string_view type_name) const {
  for (const auto& c : components_)
    if (c->type_name() == type_name) return c.get();
  return nullptr;
}

Component& GameObject::add_component(const TypeInfo& type) {
  // Attaching sets the owner and type before the world is told, because code run by that
  // notification may use both.
  Component& c = attach(type.create(), type);
  world_->on_component_added(c);
  return c;
}

Component& GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->owner_ = this;
  c->type_ = &type;
  components_.push_back(std::move(c));
  return *components_.back();
}

void GameObject::send_message(std::string_view method) {
  // Index walk: a handler may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The component is held by pointer, so this reference stays valid if a handler makes the
    // vector grow.
    Component& c = *components_[i];
    const MethodInfo* m = c.type().method(method);
    if (!m) continue;
    if (m->call)
      m->call(c);
    else if (m->sequence) {
      // A method that is a sequence is started rather than called, which only a Behaviour can do;
      // on other components it is skipped.
      if (auto* b = dynamic_cast<Behaviour*>(&c)) b->start_sequence(m->sequence(c));
    }
  }
}

Services& GameObject::services() const { return world_->services(); }

void Component::set_enabled(bool e) {
  // Types without an enabled flag ignore this call, and is_active_and_enabled counts them as
  // enabled.
  if (!has_enabled_flag() || enabled_ == e) return;
  enabled_ = e;
  owner_->world().on_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const {
  return (enabled_ || !has_enabled_flag()) && owner_->active_in_hierarchy();
}

void Behaviour::start_sequence(Sequence s) {
  // The whole parent chain is tested, so an active object under an inactive parent is refused too.
  if (!game_object().active_in_hierarchy()) {
    log().warning("A timed sequence cannot start on the inactive object " + game_object().path());
    return;
  }
  game_object().world().scheduler().start(*this, std::move(s));
}

void Behaviour::start_sequence(std::string_view method) {
  const MethodInfo* m = type().method(method);
  if (!m || !m->sequence) {
    log().warning(std::string(type_name()) + " has no sequence " + std::string(method));
    return;
  }
  start_sequence(m->sequence(*this));
}

void Behaviour::stop_all_sequences() { game_object().world().scheduler().stop(*this); }

void Behaviour::invoke(std::string_view method, double delay) {
  game_object().world().scheduler().invoke(*this, std::string(method), delay);
}

void Behaviour::cancel_invoke() { game_object().world().scheduler().cancel_invokes(*this); }

void Event::invoke() const {
  // A listener whose target no longer resolves to an object is skipped.
  for (const auto& l : listeners)
    if (GameObject* o = l.target.get()) o->send_message(l.method);
}

}  // namespace sw
