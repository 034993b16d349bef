// A notification hook: listeners bound in the scene, each a target object and a method name.
#pragma once

#include <string>
#include <vector>

#include "platform/reflect.h"

namespace sw {

class GameObject;

struct EventListener {
  static constexpr const char* type_name = "EventListener";
  static void describe(TypeBuilder<EventListener>& t) {
    t.field("target", &EventListener::target).field("method", &EventListener::method);
  }
  Ref<GameObject> target;  // object whose components receive the call
  std::string method;      // method name, called like a message
};

struct Event {
  static constexpr const char* type_name = "Event";
  static void describe(TypeBuilder<Event>& t) { t.field("listeners", &Event::listeners); }
  std::vector<EventListener> listeners;
  // Calls every listener in order; a destroyed target is skipped. Main thread only.
  void invoke() const;
};

}  // namespace sw
